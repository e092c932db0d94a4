/*
 * Lets a test meet file errors that root or a roomy disk would hide. One guard lowers the
 * process's permission overrides for its lifetime; the other mounts a small tmpfs over a folder,
 * which can then be filled to the last byte. Where the system refuses, each records a reason in
 * unavailable_ rather than failing, and its destructor undoes only what its constructor achieved.
 */
#include "tests/support/FileLimits.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testsupport {
namespace {

// The capabilities that let root pass file permission checks.
constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// Version 3 of the interface spreads the capabilities over two 32-bit words, hence the array of
// two; pid 0 in the header means the caller.
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

// Capability 21, for example, is bit 21 of word 0. A failed query counts as not having it.
bool haveCapability(int cap) {
    __user_cap_data_struct data[2]{};
    return capabilities(data, false) && (data[cap / 32].effective & (1u << (cap % 32))) != 0;
}

void setOverrides(bool on) {
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) return;
    for (int cap : kOverrides) {
        // Only the effective set changes. The permitted set keeps the bits, which is what allows
        // raising them again later, and masking with it avoids asking for one the kernel would
        // refuse.
        if (on)
            data[cap / 32].effective |= data[cap / 32].permitted & (1u << (cap % 32));
        else
            data[cap / 32].effective &= ~(1u << (cap % 32));
    }
    capabilities(data, true);
}

} // namespace

ObeyFilePermissions::ObeyFilePermissions() {
    if (!haveCapability(CAP_DAC_OVERRIDE)) return;
    setOverrides(false);
    dropped_ = true;
    // setOverrides reports no failure, so the outcome is read back.
    if (haveCapability(CAP_DAC_OVERRIDE))
        unavailable_ = "running as root, and the capability to override file permissions cannot be put aside";
}

ObeyFilePermissions::~ObeyFilePermissions() {
    if (dropped_) setOverrides(true);
}

SmallDisk::SmallDisk(const std::filesystem::path& folder, size_t bytes) : folder_(folder) {
    if (!haveCapability(CAP_SYS_ADMIN)) {
        unavailable_ = "mounting a small tmpfs needs root (CAP_SYS_ADMIN), which this run does not have";
        return;
    }
    // A mount namespace of this process's own, whose mounts do not reach the rest of the system.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        unavailable_ =
            std::string("a mount namespace of the test's own cannot be made: ") + std::strerror(errno);
        return;
    }
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        unavailable_ = std::string("a small tmpfs cannot be mounted: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // Detaching works even while a file on the mount is still open.
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

size_t SmallDisk::fill() const {
    int fd = open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    std::vector<char> block(4096, 'f');
    size_t total = 0;
    // Whole blocks first, then single bytes, so not even a byte is left.
    for (size_t size : {block.size(), size_t{1}}) {
        for (;;) {
            // A write may be cut short near the limit, so the bytes actually taken are added up.
            ssize_t n = write(fd, block.data(), size);
            if (n <= 0) break;
            total += static_cast<size_t>(n);
        }
    }
    close(fd);
    return total;
}

} // namespace testsupport
