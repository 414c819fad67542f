// The cost of a report whose type is masked off (the common case: every trace in a module
// whose masks leave traces out), of a report that is logged, and of a registry value read and
// write through RegistryKey. Runs for a few seconds in a TAMSEL_HOME of its own.
#include <benchmark/benchmark.h>

#include <string>

#include "Common/RegistryKey.h"
#include "Common/ReportMacros.h"
#include "bench/bench_support.h"

namespace {

void MaskedReport(benchmark::State& state) {
  for (auto _ : state) REPORT_TRACE("CategoryTree::Fill: %d items in %s.", 42, "the tree");
}
BENCHMARK(MaskedReport)->MinTime(0.2);

void LoggedReport(benchmark::State& state) {
  for (auto _ : state) REPORT_FAILURE("CategoryTree::Fill: %d items in %s.", 42, "the tree");
}
BENCHMARK(LoggedReport)->MinTime(0.3)->UseRealTime();

void RegistryRead(benchmark::State& state) {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, "Software\\Orvale\\Bench", KEY_ALL_ACCESS);
  key.SetString("Path", "/home/someone/.local/share/tamsel/db");
  for (auto _ : state) benchmark::DoNotOptimize(key.GetString("Path"));
}
BENCHMARK(RegistryRead)->MinTime(0.3);

void RegistryWrite(benchmark::State& state) {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, "Software\\Orvale\\Bench", KEY_ALL_ACCESS);
  long n = 0;
  for (auto _ : state) key.SetString("Counter", std::to_string(++n));
}
BENCHMARK(RegistryWrite)->MinTime(0.3)->UseRealTime();  // each write reaches the disk

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  if (!home.ok()) return 1;
  {
    // Failures are logged, traces are not.
    RegistryKey settings;
    settings.Create(HKEY_CURRENT_USER, "Software\\Orvale\\DebugReports", KEY_ALL_ACCESS);
    DWORD toLog = kReportFailure, toMessage = 0;
    RegSetValueEx(settings, "TypesToLog", 0, REG_DWORD, reinterpret_cast<BYTE*>(&toLog), 4);
    RegSetValueEx(settings, "TypesToMessage", 0, REG_DWORD, reinterpret_cast<BYTE*>(&toMessage), 4);
    settings.SetString("LogFileName", home.path() + "/bench.log");
  }
  DebugReports::RereadSettingsForTesting();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
