// gridclip: clips two ASCII grid files to the rectangle they share.
// Usage: gridclip source_file1 source_file2 dest_file1 dest_file2
// Prints nothing on success and the failure's message (no line end) otherwise; exits 0, or
// ends by the signal that stopped it (SIGINT, SIGTERM, SIGHUP), removing its spool files.
// The work is TARCGISFileTools::IntersectFiles: every file is written in full before any
// destination is replaced, and all are put in place as one group, so a failed run changes no
// file.

#include <signal.h>

#include <csignal>
#include <iostream>

#include "gridclip/TARCGISFileTools.h"
#include "gridclip/TErrorTools.h"
#include "gridclip/TFileReplacement.h"

namespace {
// Removes the spool files of the run, then ends it by the same signal, as if it had not been
// caught: the handler was reset to the default action on entry.
extern "C" void EndBySignal(int IntSignal) {
  TFileReplacement::RemovePendingFiles();
  raise(IntSignal);
}

// A signal ignored when the run starts (SIGHUP under nohup) stays ignored.
void HandleEndingSignals() {
  for (const int IntSignal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction Old {};
    if (sigaction(IntSignal, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN) continue;
    struct sigaction Action {};
    Action.sa_handler = EndBySignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(IntSignal, &Action, nullptr);
  }
}
}  // namespace

int main(int IntArgs, char** ChrArgs) {
  // A closed standard output must not end the run by a signal: the status stays 0.
  std::signal(SIGPIPE, SIG_IGN);
  HandleEndingSignals();
  try {
    if (IntArgs != 5) throw "Usage: gridclip source_file1 source_file2 dest_file1 dest_file2";
    TARCGISFileTools::IntersectFiles(ChrArgs[1], ChrArgs[2], ChrArgs[3], ChrArgs[4], true);
  } catch (...) {
    std::cout << TErrorTools::CurrentMessage();
  }
  std::cout.flush();
  return 0;
}
