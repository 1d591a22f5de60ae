#pragma once
// An IPP message that is freed when it goes: a request's answer, read by the files that ask CUPS.

#include <cups/ipp.h>
#include <memory>

namespace platform {

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

} // namespace platform
