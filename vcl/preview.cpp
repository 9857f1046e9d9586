#include "vcl/preview.h"

#include "vcl/comctrls.h"
#include "vcl/description.h"
#include "vcl/menus.h"
#include "vcl/qtbridge_p.h"
#include "vcl/typinfo.h"
#include "vcl/vclinit.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace vcl {

namespace detail {

// Watches the description's file and the folder that holds it, and tells the window once a burst
// of changes has settled: an editor's save is often several (a new file written, renamed over the
// old one, its times set).
class TFileWatch {
public:
    TFileWatch(TPreviewForm* AForm, const std::string& AFile)
        : FForm(AForm), FPath(QFileInfo(QString::fromStdString(AFile)).absoluteFilePath()) {
        FSettle.setSingleShot(true);
        FSettle.setInterval(SettleMs);
        QObject::connect(&FSettle, &QTimer::timeout, &FSettle,
                         [this] { Guarded([this] { FForm->FileChanged(); }); });
        QObject::connect(&FWatcher, &QFileSystemWatcher::fileChanged, &FWatcher,
                         [this] { Guarded([this] { Changed(); }); });
        QObject::connect(&FWatcher, &QFileSystemWatcher::directoryChanged, &FWatcher,
                         [this] { Guarded([this] { Changed(); }); });
        FWatcher.addPath(QFileInfo(FPath).absolutePath());
        Rewatch();
    }

private:
    // Long enough for the steps of one save, short enough that the change shows at once.
    static constexpr int SettleMs = 100;

    void Changed() {
        Rewatch();
        FSettle.start();
    }

    // A file renamed over the watched one is another file, which the watcher does not follow: the
    // new one is watched from then on.
    void Rewatch() {
        if (QFileInfo::exists(FPath) && !FWatcher.files().contains(FPath))
            FWatcher.addPath(FPath);
    }

    TPreviewForm* FForm;
    QString FPath;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
};

} // namespace detail

VCL_PUBLISH(TPreviewForm) {}

namespace {

// "<file>:<line>:<column>" as the build's check names a place, without the column where it is not
// known.
std::string Where(const std::string& AFile, int ALine, int AColumn) {
    std::string where = AFile + ':' + std::to_string(ALine);
    if (AColumn > 0)
        where += ':' + std::to_string(AColumn);
    return where;
}

// The property that APath names on an object of AClass, through its sub-objects; null for none.
const TPropInfo* PropertyAt(TClass AClass, const std::vector<std::string>& APath) {
    const TPropInfo* info = nullptr;
    for (const std::string& part : APath) {
        if (AClass == nullptr)
            return nullptr;
        info = AClass->FindProperty(part);
        if (info == nullptr)
            return nullptr;
        AClass = info->PropClass;
    }
    return info;
}

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& APath) {
    std::ifstream in(APath, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct THandlerAt {
    int Line = 0;
    int Column = 0;
    std::string Text; // "btnAdd.OnClick = btnAddClick"
    std::string Name; // "btnAddClick"
};

// Every handler that AObject (of class AClass) and the objects inside it name, in the order of the
// text.
void CollectHandlers(const TDescObject& AObject, TClass AClass, std::vector<THandlerAt>& AOut) {
    for (const TDescAssignment& a : AObject.Properties) {
        if (a.Value.Kind != TDescValueKind::Identifier || SameText(a.Value.Text, "nil"))
            continue;
        const TPropInfo* info = PropertyAt(AClass, a.Path);
        if (info == nullptr || info->Kind != TTypeKind::Method)
            continue;
        std::string path = AObject.Name;
        for (const std::string& part : a.Path)
            path += '.' + part;
        AOut.push_back({a.Value.Line, a.Value.Column, path + " = " + a.Value.Text, a.Value.Text});
    }
    for (const TDescObject& child : AObject.Children)
        CollectHandlers(child, GetClass(child.ClassName), AOut);
}

} // namespace

TPreviewForm::TPreviewForm(TComponent* AOwner)
    : TForm(AOwner), FStatus(new TStatusBar(this)), FMenu(new TMainMenu(this)) {
    SetCaption("미리 보기");
    SetBounds(100, 100, 480, 360);
    FStatus->SetName("Status");
    FStatus->SetParent(this);
    FStatus->SetSimplePanel(true);
    FStatus->SetShowHint(true);
    FMenu->SetName("Menu");
}

TPreviewForm::~TPreviewForm() {
    FWatch.reset();
    FMenu->Merge(nullptr);
    FShown.Reset();
}

void TPreviewForm::Open(const std::string& AFile) {
    FFile = AFile;
    FWatch = std::make_unique<detail::TFileWatch>(this, AFile);
    (void)Reload();
}

void TPreviewForm::Tell(const std::string& ALine) {
    if (OnDiagnostic) {
        OnDiagnostic(ALine);
        return;
    }
    std::fputs((ALine + '\n').c_str(), stderr);
    std::fflush(stderr);
}

void TPreviewForm::SetStatus(const std::string& AText) {
    FStatusText = AText;
    FStatus->SetSimpleText(AText);
    FStatus->SetHint(AText); // whole, where the bar is too narrow for it
}

void TPreviewForm::FileChanged() {
    std::optional<std::string> text = ReadFile(FFile);
    // A change of the folder, or times set on the file, need no new reading.
    if (FRead && text == FText)
        return;
    (void)Read(std::move(text));
}

bool TPreviewForm::Reload() {
    return Read(ReadFile(FFile));
}

bool TPreviewForm::Read(std::optional<std::string> AText) {
    FRead = true;
    FText = std::move(AText);
    const std::string kept = Shown() != nullptr ? " 창은 마지막으로 읽은 모습입니다." : "";
    if (!FText) {
        const std::string fault = FFile + ": error: cannot read the description";
        Tell(fault);
        SetStatus(fault + kept);
        return false;
    }

    const TDescription source{FFile, *FText};
    TStandInReading reading = ReadOnStandIn(source, classid<TForm>());
    if (reading.Root != nullptr && !reading.Root->InheritsFrom(classid<TCustomForm>())) {
        const TDescObject tree = ParseDescription(source);
        reading.Faults.push_back(
            {tree.ClassLine,
             Format("%s is not a form: the preview shows forms", reading.Root->ClassName()),
             {},
             tree.ClassColumn});
        reading.Root.reset();
    }
    if (!reading.Faults.empty()) {
        for (const TDescriptionFault& f : reading.Faults) {
            Tell(Where(FFile, f.Line, f.Column) + ": error: " + f.Reason);
            if (!f.Note.empty())
                Tell(Where(FFile, f.Line, f.Column) + ": note: " + f.Note);
        }
        const TDescriptionFault& first = reading.Faults.front();
        SetStatus(Where(FFile, first.Line, first.Column) + ": error: " + first.Reason + kept);
        return false;
    }

    std::unique_ptr<TCustomForm> form(static_cast<TCustomForm*>(reading.Root.release()));
    std::vector<THandlerAt> handlers;
    const TDescObject tree = ParseDescription(source);
    const TClass rootClass = GetClass(tree.ClassName);
    CollectHandlers(tree, rootClass != nullptr ? rootClass : form->ClassType(), handlers);

    // The old form goes first, and its menu with it.
    FMenu->Merge(nullptr);
    FShown.Reset();

    const bool first = FShownWidth == 0 && FShownHeight == 0;
    const bool resized = form->Width() != FShownWidth || form->Height() != FShownHeight;
    const TRect designed = form->BoundsRect();
    FShownWidth = form->Width();
    FShownHeight = form->Height();
    SetCaption(form->Caption());
    form->SetBorderStyle(bsNone);
    form->SetAlign(alClient);
    form->SetParent(this);
    TCustomForm* shown = form.get();
    FShown = std::move(form);
    if (shown->Menu() != nullptr) {
        FMenu->Merge(shown->Menu());
        SetMenu(FMenu);
    } else {
        SetMenu(nullptr);
    }
    // The window is the form's size, with the status line below; it stays where the user put it.
    if (resized)
        SetBounds(first ? designed.Left : Left(), first ? designed.Top : Top(), FShownWidth,
                  FShownHeight + FStatus->Height());
    shown->SetVisible(true);

    FHandlers.clear();
    std::vector<std::string> notes;
    std::string names;
    for (const THandlerAt& h : handlers) {
        FHandlers.push_back(h.Text);
        notes.push_back(Where(FFile, h.Line, h.Column) + ": note: " + h.Text +
                        " is not connected in the preview");
        names += (names.empty() ? "" : ", ") + h.Name;
    }
    // Told again only when they changed, so that a save of another part adds no lines.
    if (notes != FNotes) {
        for (const std::string& note : notes)
            Tell(note);
        FNotes = std::move(notes);
    }
    std::string status = FFile + "을(를) 읽었습니다.";
    if (!handlers.empty())
        status += Format(" 처리기 %d개는 연결하지 않았습니다: %s.", static_cast<int>(handlers.size()), names);
    SetStatus(status);
    return true;
}

int RunPreview(int& argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "appshell-preview";
    const std::string usage = Format("usage: %s FILE.form\n", program);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage.c_str(), stdout);
            return 0;
        }
    }
    const bool ownPlatform = !PlatformInitialized();
    if (ownPlatform)
        InitPlatform(argc, argv); // takes the platform's own options (-platform ...) out of argv
    std::vector<std::string> files;
    bool wrong = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("-"))
            wrong = true;
        else
            files.emplace_back(arg);
    }
    int rc = 0;
    if (wrong || files.size() != 1) {
        std::fputs(usage.c_str(), stderr);
        rc = 2;
    } else {
        try {
            auto* preview = static_cast<TPreviewForm*>(Application->CreateForm(classid<TPreviewForm>()));
            preview->Open(files.front());
            Application->Run();
        } catch (...) {
            ShowLastChanceException(std::current_exception());
            rc = 1;
        }
    }
    if (ownPlatform)
        DonePlatform();
    return rc;
}

} // namespace vcl
