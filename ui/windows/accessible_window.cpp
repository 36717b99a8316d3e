/*
 * Serves accessibility requests for a window whose controls are painted rather than being child
 * windows. OnGetObject answers a request for the client area with an AccessibleElement. That
 * element, and every element it creates for a parent, child, sibling, focus or hit, shares one
 * AccessibleContext with the window and names its control by a number the context maps back to a
 * pointer. Attach must run on the window's thread before any request is served. Every element
 * refuses calls from another thread or after Detach. Default actions are posted back to the window
 * as a registered message, which IsActivateRequest recognises and OnActivateRequest carries out.
 */
#include "ui/windows/accessible_window.h"

#include <oleacc.h>

#include <atomic>
#include <unordered_map>
#include <vector>

#include "ui/controls/combo.h"
#include "ui/controls/edit.h"
#include "ui/core/container_interface.h"
#include "ui/core/control.h"
#include "ui/core/multi_language.h"
#include "ui/core/window_manager.h"
#include "ui/windows/control_facts.h"
#include "utils/com_apartment.h"

namespace SkinUI {

// What the window and every accessible object it handed out share. Objects name their
// control by a number, never by pointer: a control deleted meanwhile is simply not found.
struct AccessibleContext {
    HWND hwnd = nullptr;
    CWindowManagerUI* manager = nullptr;
    DWORD threadId = 0;
    // Cleared by Detach. Every element then answers CO_E_OBJNOTCONNECTED, even one a client still
    // holds.
    bool attached = false;
    // Starts at 1 because id 0 (kClientId) stands for the client area itself. It only ever counts
    // up, so a destroyed control's id is not handed out again.
    uint32_t nextId = 1;
    // Kept in step with controls: this map gives a control's existing id, so the same control
    // always gets the same number; controls turns the number back into a pointer.
    std::unordered_map<CControlUI*, uint32_t> ids;
    std::unordered_map<uint32_t, CControlUI*> controls;

    // Returns the control's existing id, or else assigns the next one and adds a destroy handler
    // that erases both map entries. The handler holds only a weak pointer, so it does nothing once
    // the context is gone. For example, the first call for a control with nextId 5 returns 5 and
    // leaves nextId at 6; a second call returns 5 again. self must be the shared pointer that owns
    // this context.
    uint32_t IdOf(const std::shared_ptr<AccessibleContext>& self, CControlUI* control) {
        if (const auto found = ids.find(control); found != ids.end()) return found->second;
        const uint32_t id = nextId++;
        ids.emplace(control, id);
        controls.emplace(id, control);
        std::weak_ptr<AccessibleContext> weak = self;
        control->destroyHandlers.push_back([weak, id](CControlUI& gone) {
            if (auto context = weak.lock()) {
                context->ids.erase(&gone);
                context->controls.erase(id);
            }
            return true;
        });
        return id;
    }

    // Null for an id that was never handed out or whose control has been destroyed.
    CControlUI* ControlOf(uint32_t id) const {
        const auto found = controls.find(id);
        return found != controls.end() ? found->second : nullptr;
    }

    // Null after Detach, which clears manager.
    CControlUI* Root() const { return manager != nullptr ? manager->GetRoot() : nullptr; }
};

namespace {

// Posted to the window to run a control's activation from the message loop, so that an
// outside caller never waits for what the activation starts (a modal prompt, say).
UINT ActivateMessage() {
    // Registered once, on first use. Registering the same string yields the same number, so the
    // posting element and the receiving window agree on it.
    static const UINT message = ::RegisterWindowMessageW(L"SkinUI.AccessibleActivate");
    return message;
}

// The id of the element that stands for the client area rather than a control.
constexpr uint32_t kClientId = 0;

// Accessible objects are handed to other processes through COM, which needs an apartment
// on the window's thread; it is entered at the first request (COM's libraries are not
// loaded before a client asks) and left when the thread ends.
void EnterThreadApartment() {
    // Being thread_local, it is constructed on the first call on each thread and destroyed when
    // that thread exits; later calls on the same thread add nothing.
    thread_local Utils::ComApartment apartment;
}

// Only visible children count, and their order gives the one-based child ids that Resolve accepts.
// With children A (visible), B (hidden) and C (visible), A is child 1 and C is child 2. A control
// that is not a container has none.
std::vector<CControlUI*> VisibleChildren(CControlUI* control) {
    std::vector<CControlUI*> children;
    auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    if (container == nullptr) return children;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (child != nullptr && child->IsVisible()) children.push_back(child);
    }
    return children;
}

// A control counts as its own ancestor, so a focused or hit control that is itself the candidate
// matches.
bool IsAncestorOf(CControlUI* ancestor, CControlUI* control) {
    for (CControlUI* at = control; at != nullptr; at = at->GetParent()) {
        if (at == ancestor) return true;
    }
    return false;
}

// Empty text gives S_FALSE with *out left as the caller set it (null here), so an empty name,
// value or action reads as absent rather than as an empty string.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    if (text.empty()) return S_FALSE;
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Also used for role and state numbers, which are returned as VT_I4 variants in the same way as
// child ids.
void SetChildId(VARIANT* out, LONG id) {
    out->vt = VT_I4;
    out->lVal = id;
}

// One accessible object per request. id_ names its control through the shared context, or the
// client area when it is kClientId. standard_ is the system's own client-area object and is held
// only by the client element. That element defers to it for its parent, name, state, location and
// navigation between siblings.
class AccessibleElement final : public IAccessible {
public:
    // Takes over the reference held in standard, which the destructor releases.
    AccessibleElement(std::shared_ptr<AccessibleContext> context, uint32_t id, IAccessible* standard)
        : context_(std::move(context)), id_(id), standard_(standard) {}

    // If the system object cannot be created, the element still works but answers S_FALSE wherever
    // it would have deferred to that object.
    static IAccessible* ForClient(const std::shared_ptr<AccessibleContext>& context) {
        IAccessible* standard = nullptr;
        if (FAILED(::CreateStdAccessibleObject(context->hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&standard)))) {
            standard = nullptr;
        }
        return new AccessibleElement(context, kClientId, standard);
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Returns the count taken before deleting, so no member is touched after delete this.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch. Only the text properties are offered by dispatch id: some systems'
    // cross-process proxies drop a BSTR returned through the vtable, while one inside a
    // VARIANT arrives, so clients can read names this way too.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count != nullptr) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Works by dispatch id only, with no type information. A put of the value goes to
    // put_accValue. A get of one of the five text properties calls the matching vtable getter and
    // wraps its BSTR in the result. An optional first argument is the child id, converted to
    // VT_I4; without it the element itself is meant.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        if (member == DISPID_ACC_VALUE && (flags & DISPATCH_PROPERTYPUT) != 0) return PutValueByDispatch(params);
        using TextGetter = HRESULT (STDMETHODCALLTYPE AccessibleElement::*)(VARIANT, BSTR*);
        TextGetter getter = nullptr;
        switch (member) {
        case DISPID_ACC_NAME: getter = &AccessibleElement::get_accName; break;
        case DISPID_ACC_VALUE: getter = &AccessibleElement::get_accValue; break;
        case DISPID_ACC_DESCRIPTION: getter = &AccessibleElement::get_accDescription; break;
        case DISPID_ACC_DEFAULTACTION: getter = &AccessibleElement::get_accDefaultAction; break;
        case DISPID_ACC_KEYBOARDSHORTCUT: getter = &AccessibleElement::get_accKeyboardShortcut; break;
        default: return DISP_E_MEMBERNOTFOUND;
        }
        // Checked after the switch, so an unknown id reports member-not-found whether or not it
        // was a get.
        if ((flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
        VARIANT child = SelfId();
        if (params != nullptr && params->cArgs > 0) {
            if (FAILED(::VariantChangeType(&child, &params->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
        }
        BSTR text = nullptr;
        const HRESULT hr = (this->*getter)(child, &text);
        ::VariantInit(result);
        // On S_FALSE or failure, text stays null and the result stays VT_EMPTY, while the getter's
        // HRESULT is passed through.
        if (text != nullptr) {
            result->vt = VT_BSTR;
            result->bstrVal = text;
        }
        return hr;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        Target self;
        if (const HRESULT hr = Resolve(SelfId(), self); FAILED(hr)) return hr;
        if (self.isClient) return standard_ != nullptr ? standard_->get_accParent(parent) : S_FALSE;
        CControlUI* up = self.control->GetParent();
        *parent = up != nullptr && self.control != context_->Root() ? ElementFor(up) : ForClient(context_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        Target self;
        if (const HRESULT hr = Resolve(SelfId(), self); FAILED(hr)) return hr;
        *count = static_cast<LONG>(ChildrenOf(self).size());
        return S_OK;
    }

    // Resolve accepts CHILDID_SELF, but an object is not its own child. That case is refused only
    // after resolving, so a wrong-thread or detached call still reports its own error.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT childId, IDispatch** child) override {
        if (child == nullptr) return E_POINTER;
        *child = nullptr;
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (IsSelf(childId)) return E_INVALIDARG;
        *child = ElementFor(target.control);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT childId, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient) return standard_ != nullptr ? standard_->get_accName(SelfId(), name) : S_FALSE;
        CControlUI* control = target.control;
        // Text and tool tip are resolved before AccessibleNameOf chooses, so the emptiness test
        // applies to the resolved strings.
        const std::wstring text = AccessibleNameOf(FactsOf(control), ResolveTextReferences(control->GetText()),
                                                   ResolveTextReferences(control->GetToolTip()), control->GetName());
        return ReturnText(text, name);
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT childId, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient) return S_FALSE;
        const ControlFacts facts = FactsOf(target.control);
        // A password box's value is refused outright rather than reported as empty.
        if (facts.isPassword) return E_ACCESSDENIED;
        return ReturnText(ValueOf(target.control, facts), value);
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT childId, BSTR* description) override {
        if (description == nullptr) return E_POINTER;
        *description = nullptr;
        Target target;
        // Controls have no description. A valid child gets S_FALSE, and every failure of Resolve
        // (wrong thread, detached, bad id) is reported as E_INVALIDARG.
        return FAILED(Resolve(childId, target)) ? E_INVALIDARG : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT childId, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        ::VariantInit(role);
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        // The client area reports its role itself, without asking the system object.
        SetChildId(role, target.isClient ? ROLE_SYSTEM_CLIENT : static_cast<LONG>(RoleOf(FactsOf(target.control))));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT childId, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        ::VariantInit(state);
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient) {
            // Without a system object, the client area reports a state of 0, with no flags.
            if (standard_ != nullptr) return standard_->get_accState(SelfId(), state);
            SetChildId(state, 0);
            return S_OK;
        }
        SetChildId(state, static_cast<LONG>(StateOf(FactsOf(target.control))));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help != nullptr) *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT childId, BSTR* shortcut) override {
        if (shortcut == nullptr) return E_POINTER;
        *shortcut = nullptr;
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        // A shortcut of 0 means none. Otherwise the character is reported after "Alt+", so F gives
        // Alt+F.
        if (target.isClient || target.control->GetShortcut() == 0) return S_FALSE;
        return ReturnText(std::wstring(L"Alt+") + target.control->GetShortcut(), shortcut);
    }

    // Answers only while this window has keyboard focus and the manager's focused control is
    // visible. A focused element answers CHILDID_SELF. The client element, or a control that
    // contains the focused one, returns a new element for the focused control. Any other element
    // gives S_FALSE.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        ::VariantInit(focus);
        Target self;
        if (const HRESULT hr = Resolve(SelfId(), self); FAILED(hr)) return hr;
        // Resolve has confirmed the window is attached, so manager is set.
        CControlUI* focused = context_->manager->GetFocus();
        if (::GetFocus() != context_->hwnd || focused == nullptr || !focused->IsVisible()) return S_FALSE;
        if (!self.isClient && focused == self.control) {
            SetChildId(focus, CHILDID_SELF);
        } else if (self.isClient || IsAncestorOf(self.control, focused)) {
            focus->vt = VT_DISPATCH;
            focus->pdispVal = ElementFor(focused);
        } else {
            return S_FALSE;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection != nullptr) ::VariantInit(selection);
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT childId, BSTR* action) override {
        if (action == nullptr) return E_POINTER;
        *action = nullptr;
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient) return S_FALSE;
        return ReturnText(std::wstring(DefaultActionOf(FactsOf(target.control))), action);
    }

    // Only the exact flag SELFLAG_TAKEFOCUS on a control is accepted; any other value, even one
    // that includes it, is refused.
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT childId) override {
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient || flags != SELFLAG_TAKEFOCUS) return E_INVALIDARG;
        target.control->SetFocus();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT childId) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient) {
            return standard_ != nullptr ? standard_->accLocation(left, top, width, height, SelfId()) : S_FALSE;
        }
        // GetPos is in client coordinates. Mapping the RECT's two corners as two POINTs converts
        // it to screen coordinates before width and height are taken.
        RECT rect = target.control->GetPos();
        ::MapWindowPoints(context_->hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }

    // First and last child may be asked of the element itself only. The client element leaves
    // every other direction to the system object. A control moves to the next or previous visible
    // sibling and answers E_NOTIMPL for spatial directions.
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        ::VariantInit(end);
        Target from;
        if (const HRESULT hr = Resolve(start, from); FAILED(hr)) return hr;
        CControlUI* found = nullptr;
        if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
            if (!IsSelf(start)) return E_INVALIDARG;
            const std::vector<CControlUI*> children = ChildrenOf(from);
            if (!children.empty()) found = direction == NAVDIR_FIRSTCHILD ? children.front() : children.back();
        } else if (from.isClient) {
            return standard_ != nullptr ? standard_->accNavigate(direction, start, end) : S_FALSE;
        } else if (direction == NAVDIR_NEXT || direction == NAVDIR_PREVIOUS) {
            // With visible siblings A, B and C, next from C or previous from A finds nothing and
            // gives S_FALSE.
            found = Sibling(from.control, direction == NAVDIR_NEXT ? 1 : -1);
        } else {
            return E_NOTIMPL;
        }
        if (found == nullptr) return S_FALSE;
        end->vt = VT_DISPATCH;
        end->pdispVal = ElementFor(found);
        return S_OK;
    }

    // x and y are screen coordinates. A point inside the client area is reported as the visible
    // child of this element that contains the control under the point. Failing that, it is
    // reported as the element itself when the point lies in its own rectangle (the whole client
    // area for the client element).
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
        if (hit == nullptr) return E_POINTER;
        ::VariantInit(hit);
        Target self;
        if (const HRESULT hr = Resolve(SelfId(), self); FAILED(hr)) return hr;
        POINT point{x, y};
        ::ScreenToClient(context_->hwnd, &point);
        RECT client;
        ::GetClientRect(context_->hwnd, &client);
        if (!::PtInRect(&client, point)) return S_FALSE;
        CControlUI* under = context_->manager->FindControlAt(point);
        // Report the child of this element that holds the control under the point.
        const std::vector<CControlUI*> children = ChildrenOf(self);
        for (CControlUI* child : children) {
            if (under != nullptr && IsAncestorOf(child, under)) {
                hit->vt = VT_DISPATCH;
                hit->pdispVal = ElementFor(child);
                return S_OK;
            }
        }
        if (!self.isClient) {
            const RECT pos = self.control->GetPos();
            // pos and point are both in client coordinates at this point.
            if (!::PtInRect(&pos, point)) return S_FALSE;
        }
        SetChildId(hit, CHILDID_SELF);
        return S_OK;
    }

    // The activation runs later, when the window handles the posted message. S_OK here means only
    // that the message was posted.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT childId) override {
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient) return DISP_E_MEMBERNOTFOUND;
        const ControlFacts facts = FactsOf(target.control);
        if (DefaultActionOf(facts).empty()) return DISP_E_MEMBERNOTFOUND;
        // A disabled or hidden control refuses, as it refuses a click.
        if (!facts.enabled || !facts.visible) return E_ACCESSDENIED;
        // The control travels as an id, not a pointer, so the receiver can tell whether it was
        // destroyed before the message arrived.
        const uint32_t id = context_->IdOf(context_, target.control);
        return ::PostMessageW(context_->hwnd, ActivateMessage(), id, 0) ? S_OK : E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    // An edit box takes a value as if it had been typed; a combo box picks the item of
    // that text as if it had been chosen in its list; nothing else has one to set.
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT childId, BSTR value) override {
        Target target;
        if (const HRESULT hr = Resolve(childId, target); FAILED(hr)) return hr;
        if (target.isClient) return DISP_E_MEMBERNOTFOUND;
        // The edit interface is tested first, so a control that answers to both is treated as an
        // edit box.
        auto* edit = static_cast<CEditUI*>(target.control->GetInterface(L"Edit"));
        auto* combo = static_cast<CComboUI*>(target.control->GetInterface(L"Combo"));
        if (edit == nullptr && combo == nullptr) return DISP_E_MEMBERNOTFOUND;
        const ControlFacts facts = FactsOf(target.control);
        if (facts.readOnly || !facts.enabled || !facts.visible) return E_ACCESSDENIED;
        // A null BSTR counts as an empty string, so it enters empty text rather than failing.
        const std::wstring text = value != nullptr ? std::wstring(value, ::SysStringLen(value)) : std::wstring();
        if (edit != nullptr) {
            edit->EnterText(text);
            return S_OK;
        }
        const int index = combo->FindItemByText(text);
        // Text that matches no item is refused, and the current selection is left alone.
        if (index < 0) return E_INVALIDARG;
        combo->PickItem(index);
        return S_OK;
    }

private:
    // The arguments of a property put arrive last first: the value, then the child id.
    HRESULT PutValueByDispatch(DISPPARAMS* params) {
        // rgvarg[0] is the value and rgvarg[1] the optional child id. Once the value has been
        // converted, its BSTR copy is freed on both paths below.
        if (params == nullptr || params->cArgs < 1) return DISP_E_BADPARAMCOUNT;
        VARIANT value;
        ::VariantInit(&value);
        if (FAILED(::VariantChangeType(&value, &params->rgvarg[0], 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
        VARIANT child = SelfId();
        HRESULT hr = S_OK;
        if (params->cArgs > 1 && FAILED(::VariantChangeType(&child, &params->rgvarg[1], 0, VT_I4))) {
            hr = DISP_E_TYPEMISMATCH;
        } else {
            hr = put_accValue(child, value.bstrVal);
        }
        ::VariantClear(&value);
        return hr;
    }

    // Either the client area (isClient) or a control, never both.
    struct Target {
        bool isClient = false;
        CControlUI* control = nullptr;
    };

    // A VT_I4 variant owns nothing, so it can be returned by value without clearing.
    static VARIANT SelfId() {
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }

    static bool IsSelf(const VARIANT& childId) { return childId.vt == VT_I4 && childId.lVal == CHILDID_SELF; }

    // The client area has at most one child, the root control, and none when the root is missing
    // or hidden.
    std::vector<CControlUI*> ChildrenOf(const Target& target) const {
        if (!target.isClient) return VisibleChildren(target.control);
        CControlUI* root = context_->Root();
        if (root == nullptr || !root->IsVisible()) return {};
        return {root};
    }

    CControlUI* Sibling(CControlUI* control, int step) const {
        CControlUI* parent = control->GetParent();
        // The root has no siblings, even if it names a parent.
        if (parent == nullptr || control == context_->Root()) return nullptr;
        const std::vector<CControlUI*> siblings = VisibleChildren(parent);
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] != control) continue;
            const ptrdiff_t next = static_cast<ptrdiff_t>(i) + step;
            if (next < 0 || next >= static_cast<ptrdiff_t>(siblings.size())) return nullptr;
            return siblings[static_cast<size_t>(next)];
        }
        return nullptr;
    }

    // Objects are used from the window's thread only (other processes reach them through
    // the thread's message loop), and only while the window lives.
    HRESULT Resolve(const VARIANT& childId, Target& target) const {
        // Checks run in this order: thread, attachment, child id type, then whether this element's
        // own control still exists. A destroyed control therefore reports CO_E_OBJNOTCONNECTED
        // even when a child id is given.
        if (::GetCurrentThreadId() != context_->threadId) return RPC_E_WRONG_THREAD;
        if (!context_->attached) return CO_E_OBJNOTCONNECTED;
        if (childId.vt != VT_I4) return E_INVALIDARG;
        Target self;
        if (id_ == kClientId) {
            self.isClient = true;
        } else {
            self.control = context_->ControlOf(id_);
            if (self.control == nullptr) return CO_E_OBJNOTCONNECTED;
        }
        if (childId.lVal == CHILDID_SELF) {
            target = self;
            return S_OK;
        }
        const std::vector<CControlUI*> children = ChildrenOf(self);
        // A positive id n names the nth visible child. With three visible children, ids 1 to 3 are
        // accepted and 4 or -1 gives E_INVALIDARG.
        if (childId.lVal < 1 || static_cast<size_t>(childId.lVal) > children.size()) return E_INVALIDARG;
        target.control = children[static_cast<size_t>(childId.lVal - 1)];
        return S_OK;
    }

    IDispatch* ElementFor(CControlUI* control) const {
        // Registers the control in the context (see IdOf) and returns a new element, without a
        // system object, whose single reference the caller owns.
        return new AccessibleElement(context_, context_->IdOf(context_, control), nullptr);
    }

    // Private, so that only Release deletes an element.
    ~AccessibleElement() {
        if (standard_ != nullptr) standard_->Release();
    }

    // Starts at 1 for the creator's reference.
    std::atomic<ULONG> references_{1};
    std::shared_ptr<AccessibleContext> context_;
    uint32_t id_;
    IAccessible* standard_;
};

}  // namespace

// The context is shared, so elements handed out keep it alive after this object is gone; by then
// Detach has cleared attached.
AccessibleWindow::AccessibleWindow() : context_(std::make_shared<AccessibleContext>()) {}

AccessibleWindow::~AccessibleWindow() {
    // Outstanding elements remain valid COM objects but refuse every request from here on.
    Detach();
}

// Must be called on the thread that runs the window's messages. The thread id recorded here is the
// only one that elements accept.
void AccessibleWindow::Attach(HWND hwnd, CWindowManagerUI* manager) {
    context_->hwnd = hwnd;
    context_->manager = manager;
    context_->threadId = ::GetCurrentThreadId();
    context_->attached = true;
}

void AccessibleWindow::Detach() {
    context_->attached = false;
    // The id maps stay; their entries go only as each control's destroy handler runs.
    context_->manager = nullptr;
}

// Only the client-area object id is answered. Any other id leaves handled false for the caller,
// and so does a detached window.
LRESULT AccessibleWindow::OnGetObject(WPARAM wParam, LPARAM lParam, bool& handled) {
    // The object id arrives sign-extended on 64-bit systems: compare its 32 bits.
    if (!context_->attached || static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
        handled = false;
        return 0;
    }
    // The apartment must exist before LresultFromObject hands the object out.
    EnterThreadApartment();
    IAccessible* client = AccessibleElement::ForClient(context_);
    const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, client);
    // LresultFromObject takes a reference of its own, so the one returned by ForClient is dropped
    // here; if that call failed, this release frees the element.
    client->Release();
    return result;
}

bool AccessibleWindow::IsActivateRequest(UINT message) const {
    return message == ActivateMessage();
}

LRESULT AccessibleWindow::OnActivateRequest(WPARAM wParam, bool&) {
    if (!context_->attached) return 0;
    // wParam carries the id posted by accDoDefaultAction. An id whose control was destroyed is no
    // longer in the map and finds nothing.
    CControlUI* control = context_->ControlOf(static_cast<uint32_t>(wParam));
    // The control may have gone, been hidden or disabled since the request was made.
    if (control != nullptr && control->IsVisible() && control->IsEnabled()) control->Activate();
    return 0;
}

}  // namespace SkinUI
