// The events that the program gives the page (page_bridge.h): each the page's side in
// JavaScript, a call of a method of `KvorPage` (web/src/page.js). clang-format reads the
// bodies as C++ and would split JavaScript's === and !==: write == and !=.
#include "web/page_bridge.h"

#include <emscripten.h>

// handleSleep unwinds the C++ stack and returns to the browser; the program goes on from here only
// when the page calls wakeUp. `!!` makes a JavaScript boolean of C's int.
EM_JS(void, KvorWaitForEvent, (int timeout_ms, int for_key), {
  Asyncify.handleSleep(function(wakeUp) { KvorPage.waitForEvent(timeout_ms, wakeUp, !!for_key); });
});

// 0, PageEvent::None, when the queue is empty; a key event has its code, flags and time.
EM_JS(int, KvorTakeEvent, (char* code, int code_size, int* flags, double* time_ms), {
  var event = KvorPage.takeEvent();
  if (!event) return 0;
  if (event.code != null) {
    // Writes at most code_size bytes, the NUL included, so a longer name is cut short. An event
    // without a code leaves all three outputs untouched.
    stringToUTF8(event.code, code, code_size);
    // The heap views count elements, not bytes: address 4096 is HEAP32[1024] and HEAPF64[512].
    HEAP32[flags >> 2] = event.flags;
    HEAPF64[time_ms >> 3] = event.timeStamp;
  }
  return event.kind;
});

EM_JS(int, KvorPastedTextSize, (), { return lengthBytesUTF8(KvorPage.pastedText()); });
// `size` leaves out the NUL, as lengthBytesUTF8 does: for 5 bytes of text the buffer must hold 6.
EM_JS(void, KvorPastedText, (char* buffer, int size),
      { stringToUTF8(KvorPage.pastedText(), buffer, size + 1); });

EM_JS(void, KvorPutOnClipboard, (const char* text, int size),
      { KvorPage.putOnClipboard(UTF8ToString(text, size)); });

EM_JS(void, KvorHostKey, (int host_key), { KvorPage.hostKey(host_key); });

// subarray is a view of the program's memory, not a copy, so the page has to use the pixels before
// present returns.
EM_JS(void, KvorPresent, (const uint8_t* rgba, int width, int height, int graphics), {
  KvorPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, !!graphics);
});

EM_JS(void, KvorShowBell, (int on, int wanted), { KvorPage.showBell(!!on, !!wanted); });

EM_JS(double, KvorAudioNowMs, (), { return KvorPage.audioNowMs(); });
EM_JS(void, KvorScheduleTone, (double at_ms, int hz), { KvorPage.scheduleTone(at_ms, hz); });
EM_JS(void, KvorRefused, (), { KvorPage.refused(); });

EM_JS(void, KvorKeyDelivered, (), { KvorPage.keyDelivered(); });
EM_JS(void, KvorKeyAnswered, (double latency_ms), { KvorPage.keyAnswered(latency_ms); });
EM_JS(void, KvorProgramEnded, (int exit_status), { KvorPage.programEnded(exit_status); });
// slice copies the bytes, so the page may keep them after the call. A negative size becomes null,
// which differs from a copy of 0 bytes.
EM_JS(void, KvorRecoveryCopyKept, (int number, const char* bytes, int size),
      { KvorPage.recoveryCopyKept(number, size < 0 ? null : HEAPU8.slice(bytes, bytes + size)); });

EM_JS(void, KvorPrintJobEnded, (const char* stream, int size, int job_start),
      { KvorPage.printJobEnded(HEAPU8.slice(stream, stream + size), job_start); });

EM_JS(void, KvorShowEditorText,
      (const char* line, const char* prompt, int line_number, int line_count, int column,
       int insert_mode),
      {
        KvorPage.showText({
          line : UTF8ToString(line),
          prompt : UTF8ToString(prompt),
          lineNumber : line_number,
          lineCount : line_count,
          column : column,
          insertMode : !!insert_mode
        });
      });
// Shares showText with the editor's call, but its object has `console` alone.
EM_JS(void, KvorShowConsoleText, (const char* text),
      { KvorPage.showText({console : UTF8ToString(text)}); });
