/*
 * Uses the effective user id, so starting through sudo counts too.
 */
#include "platform/system/platform_info.h"

#include <unistd.h>

namespace vt {

bool IsAdministrator(bool /*strict*/) {
    return ::geteuid() == 0;
}

}  // namespace vt
