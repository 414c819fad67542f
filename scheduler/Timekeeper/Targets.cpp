/*
 * Ties a schedule's stored target to a live handler, with handler_ as the only record of being
 * active. Notify goes through Activate, so a handler is started before it is told anything.
 */
#include "scheduler/Timekeeper/Targets.h"

#include "Common/COM/guid.h"
#include "client/CuratorFace.h"

Targets::Targets(const TargetSpec& target) : SchedulePart(guid()), target_(target) {}

Targets::Targets() : SchedulePart(GUID_NULL) {}

// An exception leaving a destructor would terminate the process, so one from the shutdown ends
// here.
Targets::~Targets() {
  try {
    Deactivate();
  } catch (...) {
  }
}

void Targets::Save(StateStream& stream) const {
  SchedulePart::Save(stream);
  stream.Write(&target_, sizeof target_);
}

void Targets::Load(StateStream& stream) {
  SchedulePart::Load(stream);
  stream.Read(&target_, sizeof target_);
}

bool Targets::Activate() {
  if (IsActive()) return true;
  try {
    CuratorFace server;
    if (server.curator.p) {
      Face<ICategory> category;
      if (FAILED(server.curator->GetCategoryIDed(target_.categoryID, &category.p)))
        category.p = nullptr;
      if (category.p && FAILED(category->QueryInterface(target_.handlerIID,
                                                        reinterpret_cast<void**>(&handler_.p))))
        handler_.p = nullptr;
    }
    // handler_ is already set, so an Activate made from within Startup returns at once instead of
    // starting the handler twice.
    if (Face<ITaskControl> control = QueryFace<ITaskControl>(handler_.p); control.p)
      control->Startup();
  } catch (...) {
    return false;
  }
  // Without a server, category or interface handler_ is still empty: the answer is false, and a
  // later call tries again.
  return IsActive();
}

void Targets::Deactivate() {
  if (!IsActive()) return;
  // Let go first: a handler that schedules again while it shuts down finds this one inactive.
  Face<IUnknown> handler = std::move(handler_);
  if (Face<ITaskControl> control = QueryFace<ITaskControl>(handler.p); control.p)
    control->Shutdown();
}

void Targets::Notify(LONG argument) {
  if (!Activate()) return;
  if (Face<IScheduleEvent> told = QueryFace<IScheduleEvent>(handler_.p); told.p)
    told->OnSchedule(argument);
}
