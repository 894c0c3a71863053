#include "PhotoPicker.h"

#include "AlertController.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "ViewController.h"

#include <optional>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

namespace {

std::optional<QImage> g_nextPicked;
QPointer<QFileDialog> g_dialog;

QString imageFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// Qt's own texts of the picker (buttons, captions, the file list's headers)
// in the phone's language, loaded once with the first picker.
void speakChinese()
{
    static bool loaded = false;
    if (loaded || !QCoreApplication::instance())
        return;
    loaded = true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The album is a screen of the phone, not a desktop window: Qt's own dialog
// drawn inside the phone window and covering it, trimmed to what a narrow
// screen holds (no side bar, no detail view, no filter row).
void fitIntoPhone(QFileDialog *dialog, QWidget *window)
{
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::List);
    if (!window)
        return;
    dialog->setWindowFlags(Qt::Widget);
    // A screen of its own: white behind its rows, not the window's colour.
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    dialog->setSizeGripEnabled(false);
    for (const char *name : {"sidebar", "detailModeButton", "listModeButton", "fileTypeCombo", "fileTypeLabel"}) {
        if (auto *part = dialog->findChild<QWidget *>(QLatin1String(name)))
            part->hide();
    }
    dialog->setMinimumSize(0, 0);
    dialog->setGeometry(window->rect());

    // Follows the window's size while it is open.
    class Follow : public QObject
    {
    public:
        Follow(QFileDialog *dialog, QWidget *window)
            : QObject(dialog)
            , m_dialog(dialog)
        {
            window->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                m_dialog->setGeometry(static_cast<QWidget *>(watched)->rect());
            return false;
        }

    private:
        QFileDialog *m_dialog;
    };
    new Follow(dialog, window);
}

// The album remembers where the member last picked from, as a phone's album
// keeps its place: in a settings file of its own beside the application's.
QString albumSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/PhotoPicker.conf");
}

const QString kLastFolderKey = QStringLiteral("lastFolder");

// The folder the album opens at: the last one a picture was picked from while
// it exists, else the platform's pictures folder, else the home folder.
QString startDirectory()
{
    const QString last = QSettings(albumSettingsPath(), QSettings::IniFormat).value(kLastFolderKey).toString();
    if (!last.isEmpty() && QDir(last).exists())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures;
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

void rememberFolderOf(const QString &file)
{
    QSettings settings(albumSettingsPath(), QSettings::IniFormat);
    settings.setValue(kLastFolderKey, QFileInfo(file).absolutePath());
}

} // namespace

bool PhotoPicker::isSourceTypeAvailable(Source source)
{
    return source == Source::PhotoLibrary;
}

void PhotoPicker::pickFromLibrary(ViewController *over, std::function<void(QImage)> picked,
                                  std::function<void()> cancelled)
{
    if (g_nextPicked) {
        const QImage image = *g_nextPicked;
        g_nextPicked.reset();
        if (!image.isNull()) {
            if (picked)
                picked(image);
        } else if (cancelled) {
            cancelled();
        }
        return;
    }
    if (g_dialog) {
        // One picker at a time, like the phone's: bring the open one forward.
        g_dialog->raise();
        g_dialog->activateWindow();
        return;
    }
    QWidget *parent = over ? over->window() : nullptr;
    if (!parent)
        parent = PhoneWindow::keyWindow();
    speakChinese();
    auto *dialog = new QFileDialog(parent, QStringLiteral("选择图片"), startDirectory(), imageFilter());
    dialog->setObjectName(QStringLiteral("photoPickerDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    fitIntoPhone(dialog, parent);
    g_dialog = dialog;
    // Either outcome is reported once, from the dialog's own signals; open()
    // returns at once, so the event loop (timers, replies) keeps running.
    auto handled = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked, cancelled, handled](const QString &file) {
        *handled = true;
        rememberFolderOf(file);
        QImageReader reader(file);
        reader.setAutoTransform(true); // photos taken upright stay upright
        const QImage image = reader.read();
        if (image.isNull()) {
            ProgressHUD::showInfoWithStatus(QStringLiteral("无法读取这张图片"));
            if (cancelled)
                cancelled();
            return;
        }
        if (picked)
            picked(image);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [cancelled, handled](int) {
        if (!*handled && cancelled)
            cancelled();
        *handled = true;
    });
    dialog->open();
    dialog->raise();
    // An album opens on its pictures, not on a text field waiting for a name.
    if (auto *pictures = dialog->findChild<QWidget *>(QStringLiteral("listView")))
        pictures->setFocus();
}

void PhotoPicker::pickFromCamera(ViewController *over, std::function<void(QImage)> picked,
                                 std::function<void()> cancelled)
{
    Q_UNUSED(picked)
    AlertController *alert = AlertController::alert(QStringLiteral("提醒"), noCameraMessage());
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Cancel, [cancelled] {
        if (cancelled)
            cancelled();
    });
    alert->show(over);
}

void PhotoPicker::pick(Source source, ViewController *over, std::function<void(QImage)> picked,
                       std::function<void()> cancelled)
{
    if (source == Source::Camera)
        pickFromCamera(over, std::move(picked), std::move(cancelled));
    else
        pickFromLibrary(over, std::move(picked), std::move(cancelled));
}

QString PhotoPicker::noCameraMessage()
{
    return QStringLiteral("此设备没有相机");
}

void PhotoPicker::setNextPickedImage(const QImage &image)
{
    g_nextPicked = image;
}

void PhotoPicker::clearNextPickedImage()
{
    g_nextPicked.reset();
}

QFileDialog *PhotoPicker::currentDialog()
{
    return g_dialog;
}
