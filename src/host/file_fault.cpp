#include "host/file_fault.h"

#include <cerrno>

namespace {

// The fault that SetFileFault armed, and how many operations of its point have come since.
struct FileFault {
  bool armed = false;
  FileFaultPoint point = FileFaultPoint::Write;
  uint32_t nth = 0;   // the operation that fails first
  uint32_t seen = 0;  // operations of `point` since the fault was set
  bool lasting = false;
  int host_errno = 0;
};

FileFault& TheFileFault() {
  static FileFault fault;
  return fault;
}

}  // namespace

void SetFileFault(FileFaultPoint point, uint32_t nth, bool lasting, int host_errno) {
  TheFileFault() = FileFault{true, point, nth, 0, lasting, host_errno};
}

void ClearFileFault() {
  TheFileFault() = FileFault{};
}

bool FileFaultStrikes(FileFaultPoint point) {
  FileFault& fault = TheFileFault();
  if (!fault.armed || fault.point != point) return false;
  ++fault.seen;
  if (fault.seen < fault.nth || (fault.seen > fault.nth && !fault.lasting)) return false;
  errno = fault.host_errno;
  return true;
}
