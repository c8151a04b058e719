#pragma once
// The batch run of the CLI: "生成数据包" on the built list, Ctrl-C as "停止"
// answered "是", the progress bar, and the completion totals.
#include <string>

#include "cli/cli_app.hpp"
#include "cli/cli_dialogs.hpp"
#include "session/app_session.hpp"

namespace jhc {

// Runs the package for the session's list and prints the totals; returns the
// exit code.
int RunBatch(AppSession& session, CliDialogs& dialogs, CliEnvironment& env);

}  // namespace jhc
