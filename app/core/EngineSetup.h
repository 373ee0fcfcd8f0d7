// The engine part of start-up: unpacking the engine packages into the work folder and building the list
// of OCR languages from the engines present.
//
// On this platform the bridge links Debian's libtesseract, so the Windows engine programs (dlltest.exe,
// tessdll.dll, tesseract.exe) are small stamp files under the same names: their presence in the engine
// folder still says that the engine files were installed there, as the start-up logic expects.
#pragma once

#include <string>

#include "OcrLanguageList.h"

namespace vtlocr {

// The engine packages beside the program, in the order start-up unpacks them.
inline constexpr const char* kEnginePackages[] = {
    "General.ocr", "General.vie", "General.spa", "General.por", "General.nld",
    "General.ita", "General.fra", "General.eng", "General.deu",
};

// The engine stamp files that stand for the Windows engine programs.
inline constexpr const char* kEngineStampFiles[] = {"dlltest.exe", "tessdll.dll", "tesseract.exe"};

// Unpacks each engine package of the program folder into the work folder (both folders end with '/').
// A package that is missing or fails is skipped. Returns the number of packages unpacked whole.
int UnpackEnginePackages(const std::string& programFolder, const std::string& workFolder);

// Builds the offered OCR languages: 1000-1004 when libkvsdk.so lies in the program folder; the
// Tesseract languages whose data lies in <work>/tocr/tessdata when <work>/tocr/dlltest.exe exists, else
// (no Tesseract language this run) the engine folders are made and the stamp files copied there from
// the program folder; 3001 when libtextmill.so lies in the program folder and LanguageSetting.ini there
// has add=1 in section heocr.
OcrLanguageList BuildOcrLanguageList(const std::string& programFolder, const std::string& workFolder);

}  // namespace vtlocr
