// The dialogs to open and save files (the dialogs unit's common dialogs).
#include "vcl/dialogs.h"
#include "vcl/dialogs_p.h"
#include "vcl/forms_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QShowEvent>

#include <algorithm>
#include <vector>

namespace vcl {

VCL_PUBLISH(TCommonDialog) {
    p.Event("OnShow", &TCommonDialog::OnShow);
    p.Event("OnClose", &TCommonDialog::OnClose);
}

VCL_PUBLISH(TOpenDialog) {
    p.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    p.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    p.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex);
    p.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    p.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    p.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
    p.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions);
}

VCL_PUBLISH(TSaveDialog) {}

namespace detail {
namespace {

// Qt's own file dialog (not the desktop's, whose texts and behaviour the layer cannot count on),
// over the window it interrupts.
class TFileDialog final : public QFileDialog {
public:
    explicit TFileDialog(QWidget* AOver) : FOver(AOver) {
        setOption(QFileDialog::DontUseNativeDialog);
        KeepAbove(this, AOver);
    }

protected:
    void showEvent(QShowEvent* AEvent) override {
        QFileDialog::showEvent(AEvent);
        if (!AEvent->spontaneous())
            Guarded([this] { PlaceOver(this, FOver); });
    }

private:
    QPointer<QWidget> FOver;
};

// The choices of a filter in Qt's form, "description (patterns)": Qt reads the patterns from the
// parentheses at the end, separated by spaces. A description that ends with its patterns already
// loses them there, and "*.*", the platform's every file, is "*".
QStringList NameFiltersOf(const std::string& AFilter) {
    const QStringList parts = QString::fromStdString(AFilter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << pattern.trimmed();
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("^(.*?)\\s*\\(([^()]*)\\)$")).match(description);
        if (shown.hasMatch()) {
            QStringList written =
                shown.captured(2).split(QRegularExpression(QStringLiteral("[;, ]+")), Qt::SkipEmptyParts);
            if (written == patterns)
                description = shown.captured(1);
        }
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

} // namespace
} // namespace detail

// --- TCommonDialog -------------------------------------------------------------------------------

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

// --- TOpenDialog ---------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStrings>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    if (qApp == nullptr || Application == nullptr)
        throw EInvalidOperation("No application object");
    const QPointer<QWidget> previous = detail::InterruptedWindow();
    detail::TFileDialog dialog(previous);
    const bool saving = Saving();
    dialog.setWindowTitle(!FTitle.empty() ? QString::fromStdString(FTitle)
                          : saving        ? QStringLiteral("다른 이름으로 저장")
                                          : QStringLiteral("열기"));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    if (!saving && FOptions.Contains(ofAllowMultiSelect))
        mode = QFileDialog::ExistingFiles;
    else if (!saving && FOptions.Contains(ofFileMustExist))
        mode = QFileDialog::ExistingFile;
    dialog.setFileMode(mode);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
    if (FOptions.Contains(ofForceShowHidden))
        dialog.setFilter(dialog.filter() | QDir::Hidden);

    const QStringList filters = detail::NameFiltersOf(FFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(
            filters.value(std::clamp<qsizetype>(FFilterIndex - 1, 0, filters.size() - 1)));
    }
    const QFileInfo named(QString::fromStdString(FFileName));
    if (!FInitialDir.empty())
        dialog.setDirectory(QString::fromStdString(FInitialDir));
    else if (!FFileName.empty() && named.path() != QLatin1String("."))
        dialog.setDirectory(named.path());
    else
        dialog.setDirectory(QDir::currentPath());
    if (!FFileName.empty())
        dialog.selectFile(named.fileName());
    dialog.setDefaultSuffix(QString::fromStdString(FDefaultExt));

    // Its handlers, and whatever runs while it is open, may destroy it (its owner form goes).
    const TComponentRef<TOpenDialog> alive(this);
    OnShow(this);
    if (!alive)
        return false;
    const bool chosen = detail::RunModal(dialog, previous) && dialog.result() == QDialog::Accepted;
    if (!alive)
        return false;
    OnClose(this);
    if (!chosen || !alive)
        return false;
    std::vector<std::string> files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(file.toStdString());
    FFiles->SetLines(files);
    FFileName = files.empty() ? std::string() : files.front();
    if (const qsizetype shown = filters.indexOf(dialog.selectedNameFilter()); shown >= 0)
        FFilterIndex = static_cast<int>(shown) + 1;
    return true;
}

// --- TSaveDialog ---------------------------------------------------------------------------------

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

void RegisterDialogsClasses() {
    RegisterClasses({classid<TOpenDialog>(), classid<TSaveDialog>()});
}

} // namespace vcl
