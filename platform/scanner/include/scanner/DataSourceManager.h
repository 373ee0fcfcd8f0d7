// The data source manager over SANE: the one entry `DSM_Entry` that answers the TWAIN triplets a scan
// uses, with SANE devices as the sources. SANE (libsane.so.1, or the library the environment variable
// VTL_SANE_LIBRARY names) is loaded at run time, so that a machine without it still runs the program.
//
// How the triplets map onto SANE:
// - MSG_OPENDSM / MSG_CLOSEDSM: sane_init / sane_exit; the parent handle is a scanner::ScannerWindow*.
//   sane_init waits for the first look at the devices, so a program that never scans never starts SANE.
// - MSG_GETDEFAULT / MSG_USERSELECT: the device list of sane_get_devices; the user chooses in the window's
//   device list dialog. A source identity's Id is its place in the list plus 1.
// - MSG_OPENDS / MSG_CLOSEDS: sane_open / sane_close (an identity without a product name opens the default).
// - MSG_ENABLEDS: with ShowUI the window's source dialog (mode, resolution, source), then the scan starts;
//   a worker thread reads each page whole (sane_start, sane_get_parameters, sane_read) so the window stays
//   live, and the source's events (MSG_XFERREADY, MSG_CLOSEDSREQ) reach the program through
//   MSG_PROCESSEVENT, calling its registered callback there, on the program's thread.
// - DAT_IMAGEINFO / DAT_IMAGEMEMXFER: the page read, in whole rows; 1-bit data turned so that 0 is black,
//   16-bit samples cut to 8, three-pass colour frames put together, a height of -1 (hand scanners)
//   replaced by the rows that came.
// - DAT_IMAGENATIVEXFER: the page read, whole, as a packed DIB in a global-memory block.
// - DAT_CAPABILITY: pixel type, resolution, feeder, transfer count and transfer mechanism, as one-value
//   containers, over the device's SANE options (see README.md).
// - DAT_PENDINGXFERS: MSG_ENDXFER answers -1 while the feeder may hold more pages (a page already read
//   waits), else 0; the source asks to close (MSG_CLOSEDSREQ) once SANE has no more documents. MSG_RESET
//   cancels the scan.
#pragma once

#include "scanner/twain.h"

namespace scanner {

enum class LoadResult {
  kLoaded,
  kLibraryMissing,  // SANE could not be loaded
  kEntryMissing,    // SANE lacks one of the functions the manager calls
};

// Loads SANE and gives the manager's entry. On failure `systemError` is an errno-like code and `entry`
// is null. Each successful load is matched by one FreeDataSourceManager.
LoadResult LoadDataSourceManager(DSMENTRYPROC& entry, int& systemError);
void FreeDataSourceManager();

}  // namespace scanner

// The manager's entry (origin, destination, data group, data argument type, message, data).
extern "C" TW_UINT16 DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY destination, TW_UINT32 group,
                               TW_UINT16 argumentType, TW_UINT16 message, TW_MEMREF data);
