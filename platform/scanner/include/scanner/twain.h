// The part of the TWAIN protocol the program and our data source manager speak: the types, the
// structures in the protocol's binary layout (packed to 2 bytes, as the protocol fixes them) and the
// constants of the triplets a scan uses. Written for this suite; it holds only what a scan needs.
#pragma once

#include <cstddef>
#include <cstdint>

using TW_INT8 = int8_t;
using TW_INT16 = int16_t;
using TW_INT32 = int32_t;
using TW_UINT8 = uint8_t;
using TW_UINT16 = uint16_t;
using TW_UINT32 = uint32_t;
using TW_BOOL = uint16_t;
using TW_MEMREF = void*;
using TW_HANDLE = void*;
using TW_STR32 = char[34];

#pragma pack(push, 2)

// The value is Whole + Frac / 65536. ItemValue reads it this way, so {300, 32768} is 300.5.
struct TW_FIX32 {
  TW_INT16 Whole;
  TW_UINT16 Frac;
};

struct TW_VERSION {
  TW_UINT16 MajorNum;
  TW_UINT16 MinorNum;
  TW_UINT16 Language;
  TW_UINT16 Country;
  // 34 bytes. CopyName fills at most 33 of them, so the string always ends in a zero byte. The
  // manager puts the SANE device name here.
  TW_STR32 Info;
};

// The manager fills an identity with Id equal to the device's place in the list plus 1. The vendor
// goes to Manufacturer, the device type to ProductFamily and the model to ProductName.
struct TW_IDENTITY {
  TW_UINT32 Id;
  TW_VERSION Version;
  TW_UINT16 ProtocolMajor;
  TW_UINT16 ProtocolMinor;
  TW_UINT32 SupportedGroups;
  TW_STR32 Manufacturer;
  TW_STR32 ProductFamily;
  TW_STR32 ProductName;
};

// DAT_STATUS with MSG_GET fills ConditionCode from the last failure and then resets it to success.
struct TW_STATUS {
  TW_UINT16 ConditionCode;
  TW_UINT16 Reserved;
};

// The manager shown reads only ShowUI, to decide whether the source dialog appears before the
// scan.
struct TW_USERINTERFACE {
  TW_BOOL ShowUI;
  TW_BOOL ModalUI;
  TW_HANDLE hParent;
};

// TWMessage receives the queued source message when no callback is registered, and MSG_NULL
// otherwise.
struct TW_EVENT {
  TW_MEMREF pEvent;
  TW_UINT16 TWMessage;
};

// Only CallBackProc is read, as the entry to call with each source event.
struct TW_CALLBACK {
  TW_MEMREF CallBackProc;
  TW_UINT32 RefCon;
  TW_INT16 Message;
};

// 42 bytes: two FIX32 values, two INT32 values, eight INT16 samples and five 16-bit fields. Only
// as many BitsPerSample entries as SamplesPerPixel are set.
struct TW_IMAGEINFO {
  TW_FIX32 XResolution;
  TW_FIX32 YResolution;
  TW_INT32 ImageWidth;
  TW_INT32 ImageLength;
  TW_INT16 SamplesPerPixel;
  TW_INT16 BitsPerSample[8];
  TW_INT16 BitsPerPixel;
  TW_BOOL Planar;
  TW_INT16 PixelType;
  TW_UINT16 Compression;
};

// The manager offers one row as the minimum and a strip of whole rows, up to about 64 KiB, as both
// maximum and preferred.
struct TW_SETUPMEMXFER {
  TW_UINT32 MinBufSize;
  TW_UINT32 MaxBufSize;
  TW_UINT32 Preferred;
};

// A memory transfer needs TWMF_POINTER in Flags and a non-null TheMem of Length bytes.
struct TW_MEMORY {
  TW_UINT32 Flags;
  TW_UINT32 Length;
  TW_MEMREF TheMem;
};

// Because of the 2-byte packing, BytesPerRow follows Compression at offset 2 with no gap.
struct TW_IMAGEMEMXFER {
  TW_UINT16 Compression;
  TW_UINT32 BytesPerRow;
  TW_UINT32 Columns;
  TW_UINT32 Rows;
  TW_UINT32 XOffset;
  TW_UINT32 YOffset;
  TW_UINT32 BytesWritten;
  TW_MEMORY Memory;
};

// Count is unsigned, so the manager writes "unknown, more may come" (-1) as 0xFFFF.
struct TW_PENDINGXFERS {
  TW_UINT16 Count;
  TW_UINT32 EOJ;
};

struct TW_ELEMENT8 {
  TW_UINT8 Index;
  TW_UINT8 Channel1;
  TW_UINT8 Channel2;
  TW_UINT8 Channel3;
};

// 4 bytes of header plus 256 entries of 4 bytes each.
struct TW_PALETTE8 {
  TW_UINT16 NumColors;
  TW_UINT16 PaletteType;
  TW_ELEMENT8 Colors[256];
};

// A capability: its id, the container type and the container (a global-memory block).
struct TW_CAPABILITY {
  TW_UINT16 Cap;
  TW_UINT16 ConType;
  // On MSG_GET the manager fills this with a new block from win::GlobalAlloc; on MSG_SET it reads
  // the block through GlobalLock.
  TW_HANDLE hContainer;
};

// The one-value container: an item of up to 32 bits (a TW_FIX32 with its whole part in the low 16 bits).
struct TW_ONEVALUE {
  TW_UINT16 ItemType;
  // Starts at offset 2 because of the packing, which makes the struct 6 bytes rather than 8.
  TW_UINT32 Item;
};

#pragma pack(pop)

// 4 (Id) + 42 (version: 4 x 2 + 34) + 2 + 2 + 4 + 3 x 34 = 156 bytes.
static_assert(sizeof(TW_IDENTITY) == 156, "TW_IDENTITY keeps the protocol's 156 bytes");
// 4 + 42 + 2 + 2 + 4 + 34 + 34 = 122 bytes before ProductName.
static_assert(offsetof(TW_IDENTITY, ProductName) == 122);
static_assert(sizeof(TW_IMAGEINFO) == 42);
static_assert(sizeof(TW_PALETTE8) == 4 + 256 * 4);
// These checks fail the build if a struct loses the 2-byte packing.
static_assert(sizeof(TW_ONEVALUE) == 6);

using pTW_IDENTITY = TW_IDENTITY*;

// The manager's single entry, and the callback a source's events reach the program through.
using DSMENTRYPROC = TW_UINT16 (*)(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group,
                                   TW_UINT16 argumentType, TW_UINT16 message, TW_MEMREF data);
using TWAINCALLBACKPROC = DSMENTRYPROC;

// Data groups.
inline constexpr TW_UINT32 DG_CONTROL = 0x0001;
// The groups are bit flags. FillIdentity ORs both into SupportedGroups.
inline constexpr TW_UINT32 DG_IMAGE = 0x0002;

// Data argument types.
inline constexpr TW_UINT16 DAT_NULL = 0x0000;
inline constexpr TW_UINT16 DAT_CAPABILITY = 0x0001;
inline constexpr TW_UINT16 DAT_EVENT = 0x0002;
inline constexpr TW_UINT16 DAT_IDENTITY = 0x0003;
inline constexpr TW_UINT16 DAT_PARENT = 0x0004;
inline constexpr TW_UINT16 DAT_PENDINGXFERS = 0x0005;
inline constexpr TW_UINT16 DAT_SETUPMEMXFER = 0x0006;
inline constexpr TW_UINT16 DAT_STATUS = 0x0008;
inline constexpr TW_UINT16 DAT_USERINTERFACE = 0x0009;
inline constexpr TW_UINT16 DAT_CALLBACK = 0x0010;
// The image argument types are answered only with MSG_GET and only while a page is announced.
inline constexpr TW_UINT16 DAT_IMAGEINFO = 0x0101;
inline constexpr TW_UINT16 DAT_IMAGEMEMXFER = 0x0103;
inline constexpr TW_UINT16 DAT_IMAGENATIVEXFER = 0x0104;
inline constexpr TW_UINT16 DAT_PALETTE8 = 0x0109;

// Messages.
inline constexpr TW_UINT16 MSG_NULL = 0x0000;
inline constexpr TW_UINT16 MSG_GET = 0x0001;
inline constexpr TW_UINT16 MSG_GETCURRENT = 0x0002;
inline constexpr TW_UINT16 MSG_GETDEFAULT = 0x0003;
inline constexpr TW_UINT16 MSG_SET = 0x0006;
inline constexpr TW_UINT16 MSG_RESET = 0x0007;
// The two events a source queues for the program, handed out one per MSG_PROCESSEVENT.
inline constexpr TW_UINT16 MSG_XFERREADY = 0x0101;
inline constexpr TW_UINT16 MSG_CLOSEDSREQ = 0x0102;
inline constexpr TW_UINT16 MSG_CLOSEDSOK = 0x0103;
inline constexpr TW_UINT16 MSG_OPENDSM = 0x0301;
inline constexpr TW_UINT16 MSG_CLOSEDSM = 0x0302;
inline constexpr TW_UINT16 MSG_OPENDS = 0x0401;
inline constexpr TW_UINT16 MSG_CLOSEDS = 0x0402;
inline constexpr TW_UINT16 MSG_USERSELECT = 0x0403;
inline constexpr TW_UINT16 MSG_DISABLEDS = 0x0501;
inline constexpr TW_UINT16 MSG_ENABLEDS = 0x0502;
inline constexpr TW_UINT16 MSG_PROCESSEVENT = 0x0601;
// Ends the current page's transfer and moves to the next waiting page.
inline constexpr TW_UINT16 MSG_ENDXFER = 0x0701;
inline constexpr TW_UINT16 MSG_REGISTER_CALLBACK = 0x0902;

// Return codes.
inline constexpr TW_UINT16 TWRC_SUCCESS = 0;
inline constexpr TW_UINT16 TWRC_FAILURE = 1;
// Returned when a resolution was set, but rounded to one the device offers.
inline constexpr TW_UINT16 TWRC_CHECKSTATUS = 2;
inline constexpr TW_UINT16 TWRC_CANCEL = 3;
// ProcessEvent returns DSEVENT when it handed out a queued message, and NOTDSEVENT when there was
// none.
inline constexpr TW_UINT16 TWRC_DSEVENT = 4;
inline constexpr TW_UINT16 TWRC_NOTDSEVENT = 5;
// Returned by the transfer that delivers the last row of a page.
inline constexpr TW_UINT16 TWRC_XFERDONE = 6;
inline constexpr TW_UINT16 TWRC_ENDOFLIST = 7;

// Condition codes.
inline constexpr TW_UINT16 TWCC_SUCCESS = 0;
inline constexpr TW_UINT16 TWCC_BUMMER = 1;
inline constexpr TW_UINT16 TWCC_LOWMEMORY = 2;
inline constexpr TW_UINT16 TWCC_NODS = 3;
inline constexpr TW_UINT16 TWCC_OPERATIONERROR = 5;
inline constexpr TW_UINT16 TWCC_BADPROTOCOL = 9;
inline constexpr TW_UINT16 TWCC_BADVALUE = 10;
inline constexpr TW_UINT16 TWCC_SEQERROR = 11;
inline constexpr TW_UINT16 TWCC_BADDEST = 12;
inline constexpr TW_UINT16 TWCC_CAPUNSUPPORTED = 13;
inline constexpr TW_UINT16 TWCC_CAPBADOPERATION = 14;
inline constexpr TW_UINT16 TWCC_CAPSEQERROR = 15;

// Container types and item types of capabilities.
inline constexpr TW_UINT16 TWON_ONEVALUE = 5;
inline constexpr TW_UINT16 TWTY_INT8 = 0x0000;
inline constexpr TW_UINT16 TWTY_INT16 = 0x0001;
inline constexpr TW_UINT16 TWTY_INT32 = 0x0002;
inline constexpr TW_UINT16 TWTY_UINT8 = 0x0003;
inline constexpr TW_UINT16 TWTY_UINT16 = 0x0004;
inline constexpr TW_UINT16 TWTY_UINT32 = 0x0005;
inline constexpr TW_UINT16 TWTY_BOOL = 0x0006;
// A FIX32 item is the struct's 4 bytes copied into Item, with Whole first.
inline constexpr TW_UINT16 TWTY_FIX32 = 0x0007;

// Capabilities.
inline constexpr TW_UINT16 CAP_XFERCOUNT = 0x0001;
inline constexpr TW_UINT16 ICAP_PIXELTYPE = 0x0101;
inline constexpr TW_UINT16 ICAP_XFERMECH = 0x0103;
inline constexpr TW_UINT16 CAP_FEEDERENABLED = 0x1002;
inline constexpr TW_UINT16 ICAP_XRESOLUTION = 0x1118;
inline constexpr TW_UINT16 ICAP_YRESOLUTION = 0x1119;

// Transfer mechanisms.
inline constexpr TW_UINT16 TWSX_NATIVE = 0;
// The mechanism a newly opened source starts with, and returns to when the source is closed.
inline constexpr TW_UINT16 TWSX_MEMORY = 2;

// Pixel types, memory flags, "don't care" values, compression.
inline constexpr TW_INT16 TWPT_BW = 0;
inline constexpr TW_INT16 TWPT_GRAY = 1;
inline constexpr TW_INT16 TWPT_RGB = 2;
inline constexpr TW_INT16 TWPT_PALETTE = 3;
inline constexpr TW_UINT32 TWMF_APPOWNS = 0x0001;
// Required in TW_MEMORY.Flags: TheMem is then read as a plain pointer.
inline constexpr TW_UINT32 TWMF_POINTER = 0x0008;
inline constexpr TW_UINT16 TWON_DONTCARE16 = 0xFFFF;
inline constexpr TW_UINT32 TWON_DONTCARE32 = 0xFFFFFFFF;
inline constexpr TW_UINT16 TWCP_NONE = 0;
