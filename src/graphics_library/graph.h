// The graphics library: driver registration, detection, modes, and drawing on the
// adapter's screen, with the names and semantics the system's code relies on.
//
// Coordinates start at the top left, x to the right, y downwards; a rectangle given by
// two corners includes both. All drawing is clipped at the screen's edges.
#pragma once

#include <cstdint>
#include <string_view>

// Driver numbers, as DetectGraph reports them and InitGraph takes them.
constexpr int16_t Detect = 0;
constexpr int16_t CGA = 1;
constexpr int16_t MCGA = 2;
constexpr int16_t EGA = 3;
constexpr int16_t EGA64 = 4;
constexpr int16_t EGAMono = 5;
constexpr int16_t IBM8514 = 6;
constexpr int16_t HercMono = 7;
constexpr int16_t ATT400 = 8;
constexpr int16_t VGA = 9;
constexpr int16_t PC3270 = 10;

// Graphics modes.
constexpr int16_t CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3, CGAHi = 4;
constexpr int16_t MCGAC0 = 0, MCGAC1 = 1, MCGAC2 = 2, MCGAC3 = 3, MCGAMed = 4, MCGAHi = 5;
constexpr int16_t EGALo = 0, EGAHi = 1;
constexpr int16_t EGA64Lo = 0, EGA64Hi = 1;
constexpr int16_t EGAMonoHi = 3;
constexpr int16_t HercMonoHi = 0;
constexpr int16_t ATT400C0 = 0, ATT400C1 = 1, ATT400C2 = 2, ATT400C3 = 3, ATT400Med = 4,
                  ATT400Hi = 5;
constexpr int16_t VGALo = 0, VGAMed = 1, VGAHi = 2;
constexpr int16_t IBM8514Lo = 0, IBM8514Hi = 1;
constexpr int16_t PC3270Hi = 0;

// Results of GraphResult.
constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grNoLoadMem = -5;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;
constexpr int16_t grInvalidFont = -13;
constexpr int16_t grInvalidFontNum = -14;

// Put modes of PutImage.
constexpr uint16_t CopyPut = 0;
constexpr uint16_t XORPut = 1;
constexpr uint16_t OrPut = 2;
constexpr uint16_t AndPut = 3;
constexpr uint16_t NotPut = 4;

// Fonts and directions of SetTextStyle.
constexpr uint16_t DefaultFont = 0;
constexpr uint16_t TriplexFont = 1;
constexpr uint16_t SmallFont = 2;
constexpr uint16_t SansSerifFont = 3;
constexpr uint16_t GothicFont = 4;
constexpr uint16_t HorizDir = 0;
constexpr uint16_t VertDir = 1;

// The device drivers and stroked fonts held in the program, for RegisterBGIdriver and
// RegisterBGIfont. Each begins with a signature that registration checks.
struct GraphicsModule;
extern const GraphicsModule CGADriver;     // CGA and MCGA
extern const GraphicsModule EGAVGADriver;  // EGA, EGA64, EGAMono and VGA
extern const GraphicsModule HercDriver;    // Hercules monochrome
extern const GraphicsModule GothicFontData;
extern const GraphicsModule SansSerifFontData;
extern const GraphicsModule SmallFontData;
extern const GraphicsModule TriplexFontData;

// Register a module held in memory; the result is the driver or font number, or negative
// (grInvalidDriver, grInvalidFont) when the module is not one.
int16_t RegisterBGIdriver(const void* driver);
int16_t RegisterBGIfont(const void* font);

// The adapter present and its best mode; a driver number of 0 or below means none.
void DetectGraph(int16_t& driver, int16_t& mode);
// Graphics mode on, screen cleared to colour 0, whole screen the drawing area. The driver
// must be registered (nothing is read from `path`); GraphResult tells the outcome.
void InitGraph(int16_t& driver, int16_t& mode, std::string_view path);
int16_t GraphResult();
// Text mode back.
void CloseGraph();
int16_t GetMaxX();
int16_t GetMaxY();

void ClearDevice();
void SetColor(uint16_t color);
uint16_t GetColor();
void PutPixel(int16_t x, int16_t y, uint16_t color);
uint16_t GetPixel(int16_t x, int16_t y);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Bytes needed to save the rectangle with corners (x1, y1) and (x2, y2), or 0 when it
// would take 64 KB or more.
uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Copies the rectangle into `buffer`, which holds ImageSize bytes; pixels off the screen
// are saved as colour 0.
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);
// Places a saved rectangle with its top left at (x, y), combining each pixel by `mode`.
void PutImage(int16_t x, int16_t y, const void* buffer, uint16_t mode);

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t char_size);
// Text with its top left at (x, y), in the current colour; strokes only, no background,
// so drawing the same text again in colour 0 erases it. The current position stays.
void OutTextXY(int16_t x, int16_t y, std::string_view text);
// Text at the current position, which then moves right by the text's width.
void OutText(std::string_view text);
int16_t TextWidth(std::string_view text);

void MoveTo(int16_t x, int16_t y);
void MoveRel(int16_t dx, int16_t dy);
int16_t GetX();
int16_t GetY();
