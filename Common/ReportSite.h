// Where a report comes from: the site record that every report is made at, its type bits and
// the categories in use.
#pragma once

#include <cinttypes>
#include <cstdint>

#include "platform/base/types.h"

struct ReportSite {
  const char* file;      // the source file, as a path string constant
  LONG line;             // the source line
  unsigned type;         // one of the type bits below
  const char* category;  // the category text; NULL becomes "Untitled" when the report is made
};

// Type bits. The per-user masks TypesToMessage and TypesToLog are masks of these.
constexpr unsigned kReportTrace = 1;
constexpr unsigned kReportLifetime = 4;
constexpr unsigned kReportFailure = 8;

// Categories and the type each is used with.
inline constexpr const char kCategoryTrace[] = "Trace output";                           // 1
inline constexpr const char kCategoryLifetimeBegin[] = "Lifetime begin";                 // 4
inline constexpr const char kCategoryLifetimeEnd[] = "Lifetime end";                     // 4
inline constexpr const char kCategoryFailure[] = "General failure";                      // 8
inline constexpr const char kCategoryWarning[] = "General warning";                      // 8
inline constexpr const char kCategoryComFailure[] = "COM interface or library failure";  // 8
inline constexpr const char kCategoryAssertion[] = "Failed assertion";                   // 8
inline constexpr const char kCategoryCaught[] = "Exception caught";                      // 8
inline constexpr const char kCategoryCExceptionCaught[] = "CException caught";           // 8

// Addresses in report texts. glibc's %p already writes "0x" (and "(nil)" for NULL), which would
// double the "0x" that the texts put before an address; texts therefore write "0x" REPORT_PTR
// and pass ReportPtr(address): the address as 16 upper-case hexadecimal digits.
#define REPORT_PTR "%016" PRIXPTR
inline uintptr_t ReportPtr(const void* address) { return reinterpret_cast<uintptr_t>(address); }
