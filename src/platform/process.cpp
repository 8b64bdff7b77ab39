#include <memory>
#include <vector>

#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

// The interrupt vector table, and the copy taken when the program started.
uint32_t interrupt_vectors[256];
uint32_t startup_vectors[256];

// Where the run-time library's own critical-error handler sits; any value that differs
// from the one DOS had in force will do, since nothing calls through the table.
constexpr uint32_t kRunTimeCriticalErrorHandler = 0x1000'0124;

// GetMem's heap: every block ever handed out, freed only when the machine is reset.
std::vector<std::unique_ptr<uint8_t[]>> heap_blocks;
uint32_t heap_used = 0;
uint32_t heap_limit = 0;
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
  for (int i = 0; i < 256; ++i) {
    // Plausible BIOS and DOS addresses, distinct for every vector.
    startup_vectors[i] = 0xF000'0000u + static_cast<uint32_t>(i) * 4;
  }
  std::copy(std::begin(startup_vectors), std::end(startup_vectors), interrupt_vectors);
  // The run-time library takes over the critical-error handler at start-up, so that disk
  // and printer errors come back to the program as I/O results.
  interrupt_vectors[0x24] = kRunTimeCriticalErrorHandler;
  heap_blocks.clear();
  heap_used = 0;
  heap_limit = kDefaultHeapLimit;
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
  interrupt_vectors[number] = address;
}

uint32_t GetInterruptVector(uint8_t number) {
  return interrupt_vectors[number];
}

uint32_t StartupInterruptVector(uint8_t number) {
  return startup_vectors[number];
}

void SetHeapLimit(uint32_t bytes) {
  heap_limit = bytes;
}

uint8_t* GetMem(uint32_t size) {
  if (static_cast<uint64_t>(heap_used) + size > heap_limit)
    FatalIoStop(203, nullptr, "not enough memory");
  heap_blocks.push_back(std::make_unique<uint8_t[]>(size));
  heap_used += size;
  return heap_blocks.back().get();
}

void EndProgram(uint8_t exit_code) {
  throw ProgramExit{exit_code, false};
}
