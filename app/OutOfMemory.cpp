#include "OutOfMemory.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <unistd.h>

namespace app {

namespace {
const char* said = "";
std::terminate_handler previous = nullptr;

// Nothing here may need memory: the sentence is written as it stands.
void EndIfOutOfMemory() {
    if (const std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        } catch (...) {
        }
    }
    if (previous) previous();
    std::abort();
}
} // namespace

void EndOnOutOfMemory(const char* sentence) {
    said = sentence;
    previous = std::set_terminate(EndIfOutOfMemory);
}

void SayOutOfMemory() {
    for (size_t done = 0, size = std::strlen(said); done < size;) {
        const ssize_t n = ::write(STDERR_FILENO, said + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

void OutOfMemory() {
    SayOutOfMemory();
    ::_exit(1);
}

} // namespace app
