// Targets: the target half of a schedule: the category and the interface it is asked for, and the
// handler once it has been obtained. Inactive while no handler is held; activating asks the
// category for the interface (the category answers from its installed handlers) and starts the
// handler (ITaskControl::Startup, when it answers that); deactivating shuts it down and lets it
// go. Destruction deactivates. Only the id and the target are stored: after loading, a Targets is
// inactive.
#pragma once

#include "Common/COM/Face.h"
#include "scheduler/Timekeeper/SchedulePart.h"
#include "scheduler/interfaces/Scheduler.h"

class Targets final : public SchedulePart {
 public:
  // A new schedule's target with a new schedule id.
  explicit Targets(const TargetSpec& target);
  // For loading.
  Targets();
  ~Targets() override;

  const TargetSpec& Target() const { return target_; }

  // 16 bytes of id, then the TargetSpec (32 bytes).
  void Save(StateStream& stream) const override;
  void Load(StateStream& stream) override;

  // Obtains and starts the handler unless it is held already (no second Startup). Whether a
  // handler is held afterwards.
  bool Activate();
  // Shuts a held handler down and lets it go.
  void Deactivate();
  bool IsActive() const { return !handler_.IsEmpty(); }
  // Activates, then tells the handler the argument (IScheduleEvent::OnSchedule) when it answers
  // that interface.
  void Notify(LONG argument);

 private:
  TargetSpec target_{};
  Face<IUnknown> handler_;
};
