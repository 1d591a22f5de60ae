#pragma once
// vobrin-batch's answer to a server that asks for a password, as lp gives it: the password read
// on the controlling terminal, without echo, after libcups's own prompt ("Password for root on
// localhost? "), for the user libcups names (CUPS_USER, else the user running it). Without a
// terminal, or from the background, where reading would stop the process, nobody is asked.

#include "platform/printing/CupsConnection.h"

namespace app::batch {

platform::CupsLoginAsker TerminalLoginAsker();

} // namespace app::batch
