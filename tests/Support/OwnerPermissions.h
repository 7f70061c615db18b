#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Tarnwick::Tests {

// Root writes into folders whatever their permission bits say (CAP_DAC_OVERRIDE), so a folder without write
// permission is read-only for any user but not for a test run as root. This drops that right from the
// calling thread's effective set; threads it starts afterwards inherit the set, so call it before any thread
// starts (from a static initialiser). Child processes regain it when they start a program. True when the
// process now honours the permission bits.
inline bool HonourPermissionBits() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace Tarnwick::Tests
