// The picker's action points: what its host sinks are asked about drops and pastes and how their
// answers add up, with recording sinks and with the client library's own action sink.
#include "client/ActionManager/ActionSinker.h"
#include "picker/tests/tree_fixture.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"

namespace pickertest {
namespace {

// Tests the rules for combining sink answers against the control and recording sink of TreeTest,
// adding a second sink where two answers have to meet.
class PickerActionsTest : public TreeTest {
 protected:
  // A second recording sink on the confirmation point.
  Face<RecordingSink> SecondSink() {
    Face<RecordingSink> second;
    second = new RecordingSink;
    // RecordingSink has IUnknown as a base through both of its interfaces, so the cast picks one
    // of them; without it the conversion to IUnknown* would be ambiguous. The same cast serves for
    // the notify point below.
    control->Advise<IActionConfirm>(static_cast<IActionConfirm*>(second.p));
    control->Advise<IActionNotify>(static_cast<IActionConfirm*>(second.p));
    return second;
  }
  static constexpr GUID kTarget = MakeGuid("{6E0C8A1F-0000-4000-8000-00000000CA7E}");
  static constexpr DWORD kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
};

// When both sinks handle the question, the allowed effects are joined, COPY (1) | LINK (4) = 5,
// and the expected effect is the second sink's LINK. In the second case the second sink also
// writes LINK, but its PEL_S_NOTHANDLED keeps that out of the result.
TEST_F(PickerActionsTest, TheAllowedEffectsOfHandlingSinksAddUp) {
  Face<RecordingSink> second = SecondSink();
  struct Case {
    HRESULT first, second;
    HRESULT result;
    DWORD allowed, effect;
  } cases[] = {
      {S_OK, S_OK, S_OK, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_LINK},
      {PEL_S_DROPANSWERED, PEL_S_NOTHANDLED, PEL_S_DROPANSWERED, DROPEFFECT_COPY, DROPEFFECT_COPY},
      // A failing sink has not handled it; with nobody else the out values stay as they were.
      {E_FAIL, PEL_S_NOTHANDLED, PEL_S_NOTHANDLED, kAll, 99},
  };
  for (const Case& c : cases) {
    sink->confirmAnswer = c.first;
    sink->answerAllowed = DROPEFFECT_COPY;
    sink->answerEffect = DROPEFFECT_COPY;
    second->confirmAnswer = c.second;
    second->answerAllowed = DROPEFFECT_LINK;
    second->answerEffect = DROPEFFECT_LINK;
    // Both values are set afresh in each round because ConfirmDrop may overwrite them; 99 is no
    // combination of the three effects, so an untouched value is easy to tell.
    DWORD allowed = kAll;
    DWORD effect = 99;
    EXPECT_EQ(control->points.ConfirmDrop(kTarget, nullptr, &allowed, &effect), c.result);
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(sink->targetsSeen, std::vector<GUID>{kTarget});
  }
}

TEST_F(PickerActionsTest, AHandledDropReportsNoEffectToTheDragSource) {
  for (HRESULT answer : {S_OK, PEL_S_DROPANSWERED, PEL_S_NOTHANDLED, E_FAIL}) {
    sink->dropAnswer = answer;
    // Starting from MOVE shows that the value is written in either case. RecordingSink::Drop
    // always sets COPY, so NONE after a handled drop must come from NotifyDrop.
    DWORD result = DROPEFFECT_MOVE;
    const HRESULT got = control->points.NotifyDrop(kTarget, nullptr, DROPEFFECT_COPY, &result);
    // Success alone is not enough: PEL_S_NOTHANDLED counts as unhandled, and E_FAIL is expected to
    // come back as that same answer.
    const bool handled = SUCCEEDED(answer) && answer != PEL_S_NOTHANDLED;
    EXPECT_EQ(got, handled ? answer : PEL_S_NOTHANDLED);
    EXPECT_EQ(result, handled ? DROPEFFECT_NONE : DROPEFFECT_COPY);
  }
}

TEST_F(PickerActionsTest, WithoutSinksNothingIsHandledAndNotificationsGoNowhere) {
  Face<PickerControlStandIn> alone;
  alone = new PickerControlStandIn;
  DWORD allowed = kAll, effect = 7, result = 7;
  EXPECT_EQ(alone->points.ConfirmDrop(kTarget, nullptr, &allowed, &effect), PEL_S_NOTHANDLED);
  EXPECT_EQ(allowed, kAll);
  EXPECT_EQ(effect, 7u);
  EXPECT_EQ(alone->points.NotifyDrop(kTarget, nullptr, DROPEFFECT_COPY, &result), PEL_S_NOTHANDLED);
  // With no sink advised the result keeps its starting 7, whereas an unhandled drop with a sink
  // present gives COPY in the test above.
  EXPECT_EQ(result, 7u);
  EXPECT_EQ(alone->points.NotifyAll(ActionID_SelectionChanged, nullptr), PEL_S_NOTHANDLED);
}

TEST_F(PickerActionsTest, TheHostsActionSinkIsGivenTheDragsEffectsToNarrow) {
  Face<PickerControlStandIn> bare;
  bare = new PickerControlStandIn;
  Face<ActionSinker> host;
  host = new ActionSinker;
  host->ConnectToSinks(static_cast<IConnectionPointContainer*>(bare.p));
  Face<MemoryDataObject> text;
  // The length 6 takes in the terminating zero after the five letters, which CF_TEXT data ends
  // with.
  text.p = MemoryDataObject::Make({{static_cast<CLIPFORMAT>(CF_TEXT), std::string("words", 6)}});
  // MOVE is not offered. The sink leaves the offered pair as it is and turns the effect from NONE
  // into COPY.
  DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_LINK;
  DWORD effect = DROPEFFECT_NONE;
  EXPECT_EQ(bare->points.ConfirmDrop(kTarget, text.p, &allowed, &effect), S_OK);
  EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_LINK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // Undoes ConnectToSinks while both objects are still alive.
  host->DisconnectFromSinks(static_cast<IConnectionPointContainer*>(bare.p));
}

}  // namespace
}  // namespace pickertest
