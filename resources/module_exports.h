// The procedures that the module definition exports, for the export table that the
// resource compiler generates: the headers of the saver's code that declare them.
#pragma once

#include "animation/saver_window_proc.h"
#include "host/host_procedures.h"
#include "password/change_password_dialog.h"
#include "password/password.h"
#include "password/password_check.h"
#include "settings/setup_dialog.h"
