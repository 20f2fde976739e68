#pragma once

#include <string>

// The Content-Security-Policy of the information pages the programs write and show: styles and
// pictures (also data: ones) from files and the page's own blocks, with scripts the page's script
// files and blocks too; nothing from elsewhere, and no connection anywhere. The map pages add
// their tile servers to a policy of their own.
namespace vrkPagePolicy {

enum class Scripts { kNone, kFilesAndBlocks };

// The policy as a meta element for the page's head, before anything it governs.
std::u16string Meta(Scripts scripts);

}  // namespace vrkPagePolicy
