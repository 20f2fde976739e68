#include "ImageGridBuilder.h"

#include "FolderUtils.h"
#include "utFiles.h"

ImageFolderConversion_S BuildImageGrid(const utWString_C& projectFolder) {
  const utWString_C gridRoot = CombinePath(projectFolder, utWString_C(u"imagegrid"), false);
  if (IsExistingFolder(gridRoot)) utDeleteFolder(gridRoot.GetStr(), true);
  return ImageGridWriter(ImageGridWriter::Thumbnail::kScaleToFit)
      .ConvertFolder(CombinePath(projectFolder, utWString_C(u"image"), false), gridRoot);
}
