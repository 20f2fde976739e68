// A command journal ("play" file) replayed by the named-command manager, as a start with the play
// switch replays it: each line read, its parameter parsed and the command of that name run. The
// commands record nothing but their own call in the manager's log, as every entry function does,
// with a password member among the names, so that the log's redaction runs too.
#include "FuzzInput.h"
#include "cmdMgr.h"

namespace {

cmdResult_S g_result;

cmdResult_S* Logged(const char16_t* name, utJsonValue_C* param) {
  cmdMgr_C::Instance().LogCall(name, param);
  cmdMgr_C::Instance().SetResult(0, utJsonValue_C());
  return &g_result;
}
cmdResult_S* SplitTrack(utJsonValue_C* param) { return Logged(u"splitTrack", param); }
cmdResult_S* Undo(utJsonValue_C* param) { return Logged(u"undo", param); }
cmdResult_S* SetPassword(utJsonValue_C* param) { return Logged(u"setPassword", param); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    static const cmdEntry_S table[] = {
        {u"splitTrack", SplitTrack}, {u"undo", Undo}, {u"setPassword", SetPassword}};
    cmdMgr_C::Instance().RegisterTable(3, table);
    return true;
  }();
  (void)registered;
  cmdMgr_C& manager = cmdMgr_C::Instance();
  const std::u16string log = fuzz::Wide(fuzz::RunFolder() / "command.log");
  const std::u16string dump = fuzz::Wide(fuzz::RunFolder() / "dump.log");
  manager.Start(log.c_str(), dump.c_str());
  manager.ReplayFile(fuzz::Wide(fuzz::InputFile(data, size, "play.cmd")).c_str());
  return 0;
}
