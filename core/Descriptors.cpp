/*
 * FileDescriptor owns one descriptor and closes it on Reset or destruction; a move hands it over
 * through Release. The read and write helpers repeat a call that a signal interrupted.
 * StandardErrorRedirect points descriptor 2 at an in-memory file or /dev/null and keeps a
 * duplicate of the old one in saved_. Release puts that duplicate back, then replays the held
 * bytes.
 */
#include "core/Descriptors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pelmora {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this check a self-move would close the descriptor and then take back -1.
    if (this != &other) {
        Reset();
        fd_ = other.Release();
    }
    return *this;
}

int FileDescriptor::Release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileDescriptor::Reset() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileDescriptor OpenToRead(const std::string& path) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as a refusal, so the loop cannot spin forever.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string ReadAt(int fd, std::uint64_t offset, std::size_t most) {
    std::string bytes(most, '\0');
    ssize_t got;
    do {
        // A single pread: a short read is returned as it is, not completed.
        got = ::pread(fd, bytes.data(), most, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    // An error or the end of the file both give an empty string.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

Pipe MakePipe(int flags) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | flags) != 0) {
        return {};
    }
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    // This starts at the most significant byte: bytes 0x34 0x12 with count 2 give 0x1234.
    for (std::size_t i = count; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

StandardErrorRedirect::StandardErrorRedirect(Kind kind)
    : elsewhere_(kind == Kind::Held ? ::memfd_create("pelmora-loader-stderr", MFD_CLOEXEC)
                                    : ::open("/dev/null", O_WRONLY | O_CLOEXEC)) {
    // With no target nothing is redirected and saved_ stays invalid, so Release does nothing.
    if (!elsewhere_) {
        return;
    }
    // Flushing first sends text already buffered to the real standard error.
    std::fflush(stderr);
    saved_ = FileDescriptor(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
    // Standard error is redirected only when it can be put back.
    if (saved_) {
        ::dup2(elsewhere_.get(), STDERR_FILENO);
    }
}

void StandardErrorRedirect::Release(bool show) {
    // This also makes a second Release, such as the destructor's after an explicit one, do
    // nothing.
    if (!saved_) {
        return;
    }
    std::fflush(stderr);
    ::dup2(saved_.get(), STDERR_FILENO);
    saved_.Reset();
    if (show) {
        char buffer[4096];
        std::uint64_t at = 0;
        // pread starts from offset 0 because the shared offset stands at the end of what was
        // written. On the write-only /dev/null it fails, so a Dropped redirect shows nothing.
        for (ssize_t got;
             (got = ::pread(elsewhere_.get(), buffer, sizeof buffer, static_cast<off_t>(at))) > 0;
             at += static_cast<std::uint64_t>(got)) {
            WriteAll(STDERR_FILENO, std::string_view(buffer, static_cast<std::size_t>(got)));
        }
    }
    elsewhere_.Reset();
}

}  // namespace pelmora
