/* A UI Automation client, as a Windows screen reader (Narrator, NVDA) is
 * one: it reads another program's windows through IUIAutomation, from its
 * own process, and hears the focus move through UI Automation's events.
 * The Wine tests (test_uia.py) drive it.
 *
 *     uia.exe OUT tree TITLE          the window's element and every element below it;
 *                                     with TITLE "", the desktop's (every visible window's)
 *     uia.exe OUT invoke TITLE NAME   the Invoke pattern of the element NAME in it, invoked
 *     uia.exe OUT watch STOP          each focus change until the file STOP exists
 *
 * Everything goes to the file OUT, UTF-8, a line a record, its fields split
 * by tabs (Wine passes a console program's output on only now and then):
 *
 *     element DEPTH TYPE NAME FULLDESCRIPTION PATTERNS VALUE FOCUSED
 *     focus MILLISECONDS TYPE NAME FULLDESCRIPTION
 *     ready                           (watch) the handler is registered
 *     invoked
 *     failed CALL HRESULT             the call that failed, and what it returned
 *
 * TYPE is UI Automation's control type without its prefix and suffix
 * ("Edit" for UIA_EditControlTypeId), PATTERNS the patterns the element
 * offers of Invoke, Value and Toggle, VALUE its Value pattern's value. The exit status is 0, or 1 after a
 * failed call. */

#define COBJMACROS
#include <initguid.h>
#include <stdio.h>
#include <windows.h>
#include <uiautomation.h>

static FILE *out;
static CRITICAL_SECTION writing;

static void field(const wchar_t *text)
{
    /* A tab or a line break inside a name would split the record. */
    fputc('\t', out);
    for (; text && *text; ++text) {
        wchar_t c = *text == L'\t' || *text == L'\n' || *text == L'\r' ? L' ' : *text;
        char utf8[8];
        int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, utf8, sizeof utf8, NULL, NULL);
        fwrite(utf8, 1, n, out);
    }
}

static int failed(const char *call, HRESULT hr)
{
    EnterCriticalSection(&writing);
    fprintf(out, "failed\t%s\t0x%08lx\n", call, (unsigned long)hr);
    fflush(out);
    LeaveCriticalSection(&writing);
    return 1;
}

#define CHECK(call)                                                                                \
    do {                                                                                           \
        HRESULT hr_ = (call);                                                                      \
        if (FAILED(hr_))                                                                           \
            return failed(#call, hr_);                                                             \
    } while (0)

static const struct {
    CONTROLTYPEID id;
    const wchar_t *name;
} control_types[] = {
    {UIA_ButtonControlTypeId, L"Button"},       {UIA_CheckBoxControlTypeId, L"CheckBox"},
    {UIA_EditControlTypeId, L"Edit"},           {UIA_HyperlinkControlTypeId, L"Hyperlink"},
    {UIA_ImageControlTypeId, L"Image"},         {UIA_MenuBarControlTypeId, L"MenuBar"},
    {UIA_MenuItemControlTypeId, L"MenuItem"},   {UIA_MenuControlTypeId, L"Menu"},
    {UIA_PaneControlTypeId, L"Pane"},           {UIA_RadioButtonControlTypeId, L"RadioButton"},
    {UIA_TextControlTypeId, L"Text"},           {UIA_WindowControlTypeId, L"Window"},
    {UIA_GroupControlTypeId, L"Group"},         {UIA_TitleBarControlTypeId, L"TitleBar"},
    {UIA_ToolBarControlTypeId, L"ToolBar"},     {UIA_CustomControlTypeId, L"Custom"},
    {UIA_DocumentControlTypeId, L"Document"},   {UIA_ScrollBarControlTypeId, L"ScrollBar"},
};

static void control_type(IUIAutomationElement *element)
{
    CONTROLTYPEID type = 0;
    IUIAutomationElement_get_CurrentControlType(element, &type);
    for (size_t i = 0; i < sizeof control_types / sizeof *control_types; ++i) {
        if (control_types[i].id == type) {
            field(control_types[i].name);
            return;
        }
    }
    wchar_t number[16];
    swprintf(number, 16, L"%d", (int)type);
    field(number);
}

/* A property's value as the provider gives it. (Wine 10 answers
 * GetCurrentPropertyValue, the Current* getters but the name and the control
 * type, and IUIAutomationElement6 with E_NOTIMPL or E_NOINTERFACE;
 * GetCurrentPropertyValueEx reads any property.) */
static HRESULT property(IUIAutomationElement *element, PROPERTYID id, VARIANT *value)
{
    VariantInit(value);
    return IUIAutomationElement_GetCurrentPropertyValueEx(element, id, FALSE, value);
}

/* A string property, or the empty string where the element has none. */
static void string_property(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value;
    if (SUCCEEDED(property(element, id, &value)) && value.vt == VT_BSTR)
        field(value.bstrVal);
    else
        field(L"");
    VariantClear(&value);
}

static void describe(IUIAutomationElement *element)
{
    control_type(element);
    string_property(element, UIA_NamePropertyId);
    string_property(element, UIA_FullDescriptionPropertyId);
}

static BOOL offers(IUIAutomationElement *element, PROPERTYID available)
{
    VARIANT value;
    BOOL yes = SUCCEEDED(property(element, available, &value)) && value.vt == VT_BOOL && value.boolVal;
    VariantClear(&value);
    return yes;
}

static void element_record(IUIAutomationElement *element, int depth)
{
    fprintf(out, "element\t%d", depth);
    describe(element);
    wchar_t patterns[64] = L"";
    if (offers(element, UIA_IsInvokePatternAvailablePropertyId))
        wcscat(patterns, L"Invoke ");
    if (offers(element, UIA_IsValuePatternAvailablePropertyId))
        wcscat(patterns, L"Value ");
    if (offers(element, UIA_IsTogglePatternAvailablePropertyId))
        wcscat(patterns, L"Toggle ");
    if (*patterns)
        patterns[wcslen(patterns) - 1] = 0;
    field(patterns);
    string_property(element, UIA_ValueValuePropertyId);
    field(offers(element, UIA_HasKeyboardFocusPropertyId) ? L"focused" : L"");
    fputc('\n', out);
    fflush(out);
}

static IUIAutomation *automation;

/* Each element below this one, depth first in the raw view's order, handed to
 * visit with its depth; a visit that gives other than 0 ends the walk with it. */
typedef int (*visitor)(IUIAutomationElement *element, int depth, void *context);

static int below(IUIAutomationTreeWalker *walker, IUIAutomationElement *element, int depth, visitor visit,
                 void *context)
{
    IUIAutomationElement *child = NULL;
    CHECK(IUIAutomationTreeWalker_GetFirstChildElement(walker, element, &child));
    while (child) {
        int status = visit(child, depth + 1, context);
        if (!status)
            status = below(walker, child, depth + 1, visit, context);
        IUIAutomationElement *next = NULL;
        HRESULT hr = status ? S_OK : IUIAutomationTreeWalker_GetNextSiblingElement(walker, child, &next);
        IUIAutomationElement_Release(child);
        if (status)
            return status;
        if (FAILED(hr))
            return failed("IUIAutomationTreeWalker_GetNextSiblingElement", hr);
        child = next;
    }
    return 0;
}

static int record(IUIAutomationElement *element, int depth, void *context)
{
    (void)context;
    element_record(element, depth);
    return 0;
}

static int walk(IUIAutomationTreeWalker *walker, IUIAutomationElement *element, int depth)
{
    element_record(element, depth);
    return below(walker, element, depth, record, NULL);
}

/* The element of the top-level window with this title, as a screen reader
 * takes it from the window that comes to the front. */
static int window_element(const wchar_t *title, IUIAutomationElement **element)
{
    if (!*title) {
        CHECK(IUIAutomation_GetRootElement(automation, element));
        return 0;
    }
    HWND window = FindWindowW(NULL, title);
    if (!window)
        return failed("FindWindowW", HRESULT_FROM_WIN32(GetLastError()));
    CHECK(IUIAutomation_ElementFromHandle(automation, window, element));
    return 0;
}

/* The raw view's walker, which NVDA reads through too. (Wine 10 answers
 * get_RawViewWalker and get_ControlViewWalker with E_NOTIMPL, and a walker
 * made from the control view's condition with E_NOTIMPL on its first step;
 * one made from the true condition walks the raw view.) */
static int raw_view(IUIAutomationTreeWalker **walker)
{
    IUIAutomationCondition *condition;
    CHECK(IUIAutomation_CreateTrueCondition(automation, &condition));
    HRESULT hr = IUIAutomation_CreateTreeWalker(automation, condition, walker);
    IUIAutomationCondition_Release(condition);
    return FAILED(hr) ? failed("IUIAutomation_CreateTreeWalker(TrueCondition)", hr) : 0;
}

/* The visible top-level windows, front to back, for the desktop's tree. */
struct windows {
    HWND list[256];
    int count;
};

static BOOL CALLBACK visible_window(HWND window, LPARAM windows)
{
    struct windows *found = (struct windows *)windows;
    if (IsWindowVisible(window) && found->count < (int)(sizeof found->list / sizeof *found->list))
        found->list[found->count++] = window;
    return TRUE;
}

static int tree(const wchar_t *title)
{
    IUIAutomationElement *window;
    IUIAutomationTreeWalker *walker;
    int status = window_element(title, &window);
    if (status || (status = raw_view(&walker)))
        return status;
    status = walk(walker, window, 0);
    if (!status && !*title) {
        /* Wine 10's root element has no children (GetFirstChildElement gives
         * S_OK and no element), so each visible top-level window's element
         * is taken from its handle, as a screen reader takes the window that
         * comes to the front. */
        IUIAutomationElement *child = NULL;
        CHECK(IUIAutomationTreeWalker_GetFirstChildElement(walker, window, &child));
        if (child) {
            IUIAutomationElement_Release(child);
        } else {
            struct windows found = {.count = 0};
            EnumWindows(visible_window, (LPARAM)&found);
            for (int i = 0; i < found.count && !status; ++i) {
                IUIAutomationElement *top;
                if (SUCCEEDED(IUIAutomation_ElementFromHandle(automation, found.list[i], &top))) {
                    status = walk(walker, top, 1);
                    IUIAutomationElement_Release(top);
                }
            }
        }
    }
    IUIAutomationTreeWalker_Release(walker);
    IUIAutomationElement_Release(window);
    return status;
}

/* The first element below this one named NAME, in the raw view's order;
 * NULL where there is none. (Wine 10 answers CreatePropertyCondition with
 * E_NOTIMPL, so FindFirst cannot search by name.) */
struct search {
    const wchar_t *name;
    IUIAutomationElement *found;
};

enum { FOUND = -1 };

static int match(IUIAutomationElement *element, int depth, void *context)
{
    (void)depth;
    struct search *search = context;
    BSTR text = NULL;
    int status = 0;
    if (SUCCEEDED(IUIAutomationElement_get_CurrentName(element, &text)) && text && wcscmp(text, search->name) == 0) {
        search->found = element;
        IUIAutomationElement_AddRef(element);
        status = FOUND;
    }
    SysFreeString(text);
    return status;
}

static int named(IUIAutomationTreeWalker *walker, IUIAutomationElement *element, const wchar_t *name,
                 IUIAutomationElement **found)
{
    struct search search = {name, NULL};
    const int status = below(walker, element, 0, match, &search);
    *found = search.found;
    return status == FOUND ? 0 : status;
}

static int invoke(const wchar_t *title, const wchar_t *name)
{
    IUIAutomationElement *window, *found = NULL;
    IUIAutomationTreeWalker *walker;
    int status = window_element(title, &window);
    if (status || (status = raw_view(&walker)) || (status = named(walker, window, name, &found)))
        return status;
    if (!found)
        return failed("no element of that name in the raw view", S_FALSE);
    IUIAutomationInvokePattern *pattern = NULL;
    CHECK(IUIAutomationElement_GetCurrentPatternAs(found, UIA_InvokePatternId, &IID_IUIAutomationInvokePattern,
                                                   (void **)&pattern));
    if (!pattern)
        return failed("IUIAutomationElement_GetCurrentPatternAs(UIA_InvokePatternId) gave no pattern", S_FALSE);
    CHECK(IUIAutomationInvokePattern_Invoke(pattern));
    fprintf(out, "invoked\n");
    IUIAutomationInvokePattern_Release(pattern);
    IUIAutomationElement_Release(found);
    IUIAutomationTreeWalker_Release(walker);
    IUIAutomationElement_Release(window);
    return 0;
}

/* The focus-changed handler: UI Automation calls it on a thread of its own. */
static LARGE_INTEGER started, frequency;

static HRESULT STDMETHODCALLTYPE handler_query(IUIAutomationFocusChangedEventHandler *self, REFIID iid,
                                               void **object)
{
    if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IUIAutomationFocusChangedEventHandler)) {
        *object = self;
        return S_OK;
    }
    *object = NULL;
    return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE handler_count(IUIAutomationFocusChangedEventHandler *self)
{
    (void)self;
    return 1; /* static: it lives as long as the process */
}

static HRESULT STDMETHODCALLTYPE handler_focus(IUIAutomationFocusChangedEventHandler *self,
                                               IUIAutomationElement *sender)
{
    (void)self;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    EnterCriticalSection(&writing);
    fprintf(out, "focus\t%lld", (now.QuadPart - started.QuadPart) * 1000 / frequency.QuadPart);
    describe(sender);
    fputc('\n', out);
    fflush(out);
    LeaveCriticalSection(&writing);
    return S_OK;
}

static IUIAutomationFocusChangedEventHandlerVtbl handler_methods = {handler_query, handler_count, handler_count,
                                                                     handler_focus};
static IUIAutomationFocusChangedEventHandler handler = {&handler_methods};

static int watch(const wchar_t *stop)
{
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&started);
    CHECK(IUIAutomation_AddFocusChangedEventHandler(automation, NULL, &handler));
    EnterCriticalSection(&writing);
    fprintf(out, "ready\n");
    fflush(out);
    LeaveCriticalSection(&writing);
    while (GetFileAttributesW(stop) == INVALID_FILE_ATTRIBUTES)
        Sleep(20);
    CHECK(IUIAutomation_RemoveFocusChangedEventHandler(automation, &handler));
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3 || !(out = _wfopen(argv[1], L"wb")))
        return 2;
    InitializeCriticalSection(&writing);
    int status;
    /* A client of its own apartment, as UI Automation's clients are. */
    HRESULT hr = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    if (FAILED(hr))
        status = failed("CoInitializeEx", hr);
    else if (FAILED(hr = CoCreateInstance(&CLSID_CUIAutomation, NULL, CLSCTX_INPROC_SERVER, &IID_IUIAutomation,
                                          (void **)&automation)))
        status = failed("CoCreateInstance(CLSID_CUIAutomation)", hr);
    else if (wcscmp(argv[2], L"tree") == 0 && argc == 4)
        status = tree(argv[3]);
    else if (wcscmp(argv[2], L"invoke") == 0 && argc == 5)
        status = invoke(argv[3], argv[4]);
    else if (wcscmp(argv[2], L"watch") == 0 && argc == 4)
        status = watch(argv[3]);
    else
        status = 2;
    fclose(out);
    /* Ended here, without waiting for UI Automation's threads to wind down. */
    ExitProcess(status);
}
