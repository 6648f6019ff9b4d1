// Owned file descriptors and what the loader does through them: whole writes, reads at an
// offset, pipes, the little-endian numbers of binary formats, and standard error sent
// elsewhere for a while.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora {

// A file descriptor that is closed when it goes out of scope.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release() noexcept;
    void Reset() noexcept;

  private:
    int fd_ = -1;
};

// Opens a file to read without blocking on a FIFO and without becoming its terminal.
FileDescriptor OpenToRead(const std::string& path);

// Writes all the bytes, going on after a signal; false when the system refused.
bool WriteAll(int fd, std::string_view bytes);

// Up to `most` bytes of the file from `offset`, as many as it holds there; none when it
// cannot be read.
std::string ReadAt(int fd, std::uint64_t offset, std::size_t most);

// The two ends of a pipe whose descriptors close on exec, with pipe2's `flags` besides (such
// as O_NONBLOCK); both invalid when none was made.
struct Pipe {
    FileDescriptor read, write;
};
Pipe MakePipe(int flags = 0);

// The number that `count` bytes (at most 8) at `at` hold, least significant first, as
// binary formats write their fields. The bytes must be there.
std::uint64_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t count);

// While one lives, what is written to standard error goes elsewhere: held in memory, to be
// shown or dropped when standard error is given back, or dropped at once. Libraries and Qt's
// platforms say things there that the loader tells better in a line of its own.
class StandardErrorRedirect {
  public:
    enum class Kind { Held, Dropped };
    explicit StandardErrorRedirect(Kind kind);
    ~StandardErrorRedirect() { Release(true); }
    StandardErrorRedirect(const StandardErrorRedirect&) = delete;
    StandardErrorRedirect& operator=(const StandardErrorRedirect&) = delete;

    // Gives standard error back; what was held is written to it when `show`.
    void Release(bool show);

  private:
    FileDescriptor saved_, elsewhere_;
};

}  // namespace pelmora
