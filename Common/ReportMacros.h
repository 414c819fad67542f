// Report macros: each builds the site (this file and line, type, category) and reports.
//
//   REPORT_TRACE("CategoryTree::Fill: %d items.", n);    // 1, "Trace output"
//   REPORT_LIFETIME_BEGIN("Starting %s.", name);         // 4, "Lifetime begin"
//   REPORT_LIFETIME_END("Ending %s.", name);             // 4, "Lifetime end"
//   REPORT_FAILURE("Thing::Do: failed (%s).", why);      // 8, "General failure"
//   REPORT_WARNING(...);                                 // 8, "General warning"
//   REPORT_COM_FAILURE(...);                             // 8, "COM interface or library failure"
//   REPORT_HRESULT(hr);       // 8, that category: "A COM interface method returned 0x%08lx"
//   REPORT_ASSERT(p != NULL); // 8, "Failed assertion" when false: Failed "p != NULL".
//   catch (const CException& e) { REPORT_EXCEPTION(e); }  // 8, "CException caught"
//   catch (...) { REPORT_CAUGHT("An undescribed exception was caught pruning threads."); }
//                                                        // 8, "Exception caught"
//   REPORT_AT(type, category, format, ...);              // any site
//
// Assertions are never fatal; the expression is evaluated in every build.
#pragma once

#include "Common/DebugReports.h"

#define REPORT_AT(type, category, ...)                              \
  do {                                                              \
    ReportSite reportSite_{__FILE__, __LINE__, (type), (category)}; \
    DebugReports::Report(&reportSite_, __VA_ARGS__);                \
  } while (0)

#define REPORT_TRACE(...) REPORT_AT(kReportTrace, kCategoryTrace, __VA_ARGS__)
#define REPORT_LIFETIME_BEGIN(...) REPORT_AT(kReportLifetime, kCategoryLifetimeBegin, __VA_ARGS__)
#define REPORT_LIFETIME_END(...) REPORT_AT(kReportLifetime, kCategoryLifetimeEnd, __VA_ARGS__)
#define REPORT_FAILURE(...) REPORT_AT(kReportFailure, kCategoryFailure, __VA_ARGS__)
#define REPORT_WARNING(...) REPORT_AT(kReportFailure, kCategoryWarning, __VA_ARGS__)
#define REPORT_COM_FAILURE(...) REPORT_AT(kReportFailure, kCategoryComFailure, __VA_ARGS__)
#define REPORT_CAUGHT(...) REPORT_AT(kReportFailure, kCategoryCaught, __VA_ARGS__)

#define REPORT_HRESULT(hr)                                      \
  REPORT_COM_FAILURE("A COM interface method returned 0x%08lx", \
                     static_cast<unsigned long>(static_cast<DWORD>(hr)))

#define REPORT_ASSERT(expr)                                                              \
  do {                                                                                   \
    if (!(expr)) REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", #expr); \
  } while (0)

#define REPORT_EXCEPTION(e)                                                                \
  do {                                                                                     \
    ReportSite reportSite_{__FILE__, __LINE__, kReportFailure, kCategoryCExceptionCaught}; \
    DebugReports::ReportException(&reportSite_, (e));                                      \
  } while (0)
