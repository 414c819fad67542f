/*
 * Keeps the one running module object in a function-local static: Start stores it only once
 * InitInstance has succeeded, and End empties the holder before ExitInstance runs, so a later
 * Start begins afresh.
 */
#include "explorerbar/WebPane/WebPaneModule.h"

#include <memory>

#include "platform/ui/resources.h"

namespace {

std::unique_ptr<WebPaneModule>& Running() {
  static std::unique_ptr<WebPaneModule> module;
  return module;
}

}  // namespace

BOOL WebPaneModule::Start() {
  if (Running()) return TRUE;
  auto module = std::make_unique<WebPaneModule>();
  module->m_hInstance = ThisModule();
  if (!module->InitInstance()) return FALSE;
  Running() = std::move(module);
  return TRUE;
}

void WebPaneModule::End() {
  if (std::unique_ptr<WebPaneModule> module = std::move(Running())) module->ExitInstance();
}
