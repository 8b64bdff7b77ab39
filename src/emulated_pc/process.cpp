#include "emulated_pc/process.h"

#include <memory>
#include <vector>

#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"

namespace {

DosProcess& Dos() {
  return TheMachine().process;
}

// Where the run-time library's own critical-error handler sits; any value that differs
// from the one DOS had in force will do, since nothing calls through the table.
constexpr uint32_t kRunTimeCriticalErrorHandler = 0x1000'0124;
// Free memory of a 640 KB PC after DOS and the program itself.
constexpr uint32_t kDefaultHeapLimit = 400 * 1024;

std::vector<std::string> SplitCommandTail() {
  // DOS hands the program one command tail and splits it at blanks and tabs, so blanks
  // inside a host argument separate words too.
  std::string tail;
  for (const std::string& arg : TheMachine().options.system_args) {
    if (!tail.empty()) tail += ' ';
    tail += arg;
  }
  std::vector<std::string> words;
  std::string word;
  for (const char ch : tail) {
    if (ch == ' ' || ch == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

void ResetProcess() {
  DosProcess& dos = Dos();
  for (int i = 0; i < 256; ++i) {
    // Plausible BIOS and DOS addresses, distinct for every vector.
    dos.startup_vectors[i] = 0xF000'0000u + static_cast<uint32_t>(i) * 4;
  }
  std::copy(std::begin(dos.startup_vectors), std::end(dos.startup_vectors), dos.interrupt_vectors);
  // The run-time library takes over the critical-error handler at start-up, so that disk
  // and printer errors come back to the program as I/O results.
  dos.interrupt_vectors[0x24] = kRunTimeCriticalErrorHandler;
  dos.heap_blocks.clear();
  dos.heap_used = 0;
  dos.heap_limit = kDefaultHeapLimit;
}

uint16_t CommandLineCount() {
  return static_cast<uint16_t>(SplitCommandTail().size());
}

std::string CommandLineArgument(uint16_t index) {
  const std::vector<std::string> words = SplitCommandTail();
  if (index == 0 || index > words.size()) return {};
  return words[index - 1];
}

void SetInterruptVector(uint8_t number, uint32_t address) {
  DosProcess& dos = Dos();
  dos.interrupt_vectors[number] = address;
}

uint32_t GetInterruptVector(uint8_t number) {
  DosProcess& dos = Dos();
  return dos.interrupt_vectors[number];
}

uint32_t StartupInterruptVector(uint8_t number) {
  DosProcess& dos = Dos();
  return dos.startup_vectors[number];
}

void SetHeapLimit(uint32_t bytes) {
  DosProcess& dos = Dos();
  dos.heap_limit = bytes;
}

uint8_t* GetMem(uint32_t size) {
  DosProcess& dos = Dos();
  if (static_cast<uint64_t>(dos.heap_used) + size > dos.heap_limit)
    FatalIoStop(HeapOverflowError, nullptr, "not enough memory");
  dos.heap_blocks.push_back(std::make_unique<uint8_t[]>(size));
  dos.heap_used += size;
  return dos.heap_blocks.back().get();
}

void EndProgram(uint8_t exit_code) {
  throw ProgramExit{exit_code, false};
}
