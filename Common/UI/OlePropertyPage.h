// OlePropertyPage: a control's property page (IPropertyPage, platform/ui/property_pages.h) whose
// face is a child dialog made from a template, as the property frame (platform/ui/property_frame.h)
// shows it. The frame gives it a site and the objects whose properties it edits and activates it
// in a window of the frame; the page reads the properties when its face is made, reports itself
// dirty as the user changes its controls, and on Apply moves the controls into its members and
// writes the properties to every object.
//
//   class SizePage : public OlePropertyPage {
//    public:
//     SizePage() : OlePropertyPage(&kSizePage, "Size") {}
//    protected:
//     void ReadProperties() override { QueryFace<ISized>(Objects().front())->GetSize(&size); }
//     HRESULT WriteProperties() override { ... each object's SetSize(size) ... }
//     void DoDataExchange(DataExchange& dx) override { dx.Number(201, size); }
//     BOOL OnPageCommand(UINT id, int code) override {
//       if (id == 201 && code == EN_CHANGE) SetDirty();
//       return FALSE;
//     }
//     LONG size = 0;
//   };
#pragma once

#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_pages.h"

class OlePropertyPage : public ComObject<IPropertyPage> {
 public:
  // The template must outlive the page; title is the frame's tab for it.
  OlePropertyPage(const DialogTemplate* tmpl, std::string title);

  HRESULT SetPageSite(IPropertyPageSite* site) override;
  // Makes the face in parent at rect. E_UNEXPECTED when it is active already, E_FAIL when the
  // face cannot be made.
  HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
  HRESULT Deactivate() override;
  // The title and the template's size in pixels.
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  // Keeps the objects; an active face reads their properties again.
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT Show(UINT command) override;
  HRESULT Move(const RECT* rect) override;
  HRESULT IsPageDirty() override { return dirty_ ? S_OK : S_FALSE; }
  // Controls into members, WriteProperties, clean. S_OK at once when not dirty; a failed data
  // exchange gives E_FAIL and WriteProperties' failure is answered as it is, the page dirty still.
  HRESULT Apply() override;
  HRESULT Help(const char*) override { return E_NOTIMPL; }
  // The dialog keyboard of the face.
  HRESULT TranslateAccelerator(MSG* msg) override;

 protected:
  ~OlePropertyPage() override;

  // The objects the frame gave, in its order.
  const std::vector<Face<IUnknown>>& Objects() const { return objects_; }
  // The face's window; NULL while the page is not active.
  HWND FaceWindow() const { return face_.Handle(); }
  HWND GetDlgItem(int id) const { return face_.GetDlgItem(id); }

  // The properties of the objects into the members, before the controls are filled.
  virtual void ReadProperties() {}
  // The members into the objects' properties.
  virtual HRESULT WriteProperties() { return S_OK; }
  // Once the face's controls exist and hold the members.
  virtual void OnInitPage() {}
  virtual void DoDataExchange(DataExchange& dx) { (void)dx; }
  // A command of one of the face's controls; TRUE when handled.
  virtual BOOL OnPageCommand(UINT id, int code) {
    (void)id;
    (void)code;
    return FALSE;
  }
  // Marks the page dirty or clean; the site hears of a change. Changes the page makes itself
  // while it fills its controls from the members do not count.
  void SetDirty(bool dirty = true);

 private:
  // The face: a child dialog whose hooks are the page's.
  class PageDialog final : public Dialog {
   public:
    PageDialog(OlePropertyPage* page, const DialogTemplate* tmpl) : Dialog(tmpl), page_(page) {}

   protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override { page_->DoDataExchange(dx); }
    BOOL OnCmdMsg(UINT id, int code) override;

   private:
    OlePropertyPage* page_;
  };

  PageDialog face_;
  std::string title_;
  Face<IPropertyPageSite> site_;
  std::vector<Face<IUnknown>> objects_;
  bool dirty_ = false;
  bool filling_ = false;
};
