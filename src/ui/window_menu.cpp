/*
 * Builds the main window's menu button and carries its choices to the window, its session and the
 * remembered settings. The constructor makes the actions without captions, and retranslate() fills
 * them in, both at the start and after a language change. The recent files are rebuilt from the
 * settings each time their submenu opens. The window's session must exist before this button is
 * made, since the constructor already uses its link.
 */
#include "ui/window_menu.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ops/operations.h"
#include "link/port_map.h"
#include "ui/main_window.h"
#include "ui/production/bench_window.h"
#include "ui/remembered_settings.h"
#include "ui/twips.h"
#include "ui/window_language.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

WindowMenu::WindowMenu(MainWindow& window, RememberedSettings& settings)
    : QToolButton(&window), window_(window), settings_(settings)
{
    setObjectName(QStringLiteral("menu_button"));
    // In pixels this is 456, 376, 101 by 25, at 15 twips to a pixel.
    setGeometry(TwipsRect(6840, 5640, 1515, 375));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("window_menu"));
    blankCheck_ = menu_->addAction(QString());
    blankCheck_->setObjectName(QStringLiteral("blank_check"));
    connect(blankCheck_, &QAction::triggered, this, [this] { window_.startOperation(BlankCheck); });
    bench_ = menu_->addAction(QString());
    bench_->setObjectName(QStringLiteral("bench"));
    connect(bench_, &QAction::triggered, this, &WindowMenu::openBench);
    classic_ = menu_->addAction(QString());
    classic_->setObjectName(QStringLiteral("classic_protocol"));
    classic_->setCheckable(true);
    classic_->setChecked(settings_.classicProtocol());
    // The remembered choice is handed to the link directly, because toggled is connected only
    // below and does not report the setChecked() above.
    window_.session().link().setClassicProtocol(classic_->isChecked());
    connect(classic_, &QAction::toggled, this, [this](bool on) {
        settings_.setClassicProtocol(on);
        window_.session().link().setClassicProtocol(on);
    });
    menu_->addSeparator();
    recent_ = menu_->addMenu(QString());
    recent_->setObjectName(QStringLiteral("recent_files_menu"));
    // Filling at this moment picks up files loaded or removed since the menu was last open.
    connect(recent_, &QMenu::aboutToShow, this, &WindowMenu::fillRecent);
    language_ = menu_->addMenu(QString());
    language_->setObjectName(QStringLiteral("language_menu"));
    // An action group is exclusive by default, so checking one language unchecks the other.
    auto* languages = new QActionGroup(this);
    vietnamese_ = language_->addAction(QString());
    vietnamese_->setObjectName(QStringLiteral("language_vi"));
    english_ = language_->addAction(QString());
    english_->setObjectName(QStringLiteral("language_en"));
    for (QAction* action : {vietnamese_, english_}) {
        action->setCheckable(true);
        languages->addAction(action);
    }
    // triggered comes from the user's choice and not from setChecked(), so the check marks set in
    // retranslate() do not lead back into chooseLanguage().
    connect(vietnamese_, &QAction::triggered, this, [this] { chooseLanguage(false); });
    connect(english_, &QAction::triggered, this, [this] { chooseLanguage(true); });
    setMenu(menu_);
    fillRecent();
    retranslate();
    // A child widget added to a window already on screen stays hidden until it is shown.
    show();
}

void WindowMenu::openBench()
{
    BenchWindow::Setup setup;
    const PortMap ports = PortMap::fromEnvironment();
    // Entries without a device name are left out of the list the bench gets.
    for (const QString& device : ports.devices())
        if (!device.isEmpty())
            setup.devices << device;
    setup.chipName = window_.session().selection().chipName();
    setup.file = window_.loadedFile();
    setup.production = settings_.production();
    setup.defaultStatePath = settings_.serialStateFile();
    OpenBenchWindow(&window_, window_.port().deviceName(), setup);
}

void WindowMenu::retranslate()
{
    setText(VniToUnicode(texts::kMenuButton));
    blankCheck_->setText(VniToUnicode(texts::kBlankCheckMenu));
    bench_->setText(VniToUnicode(texts::kBenchMenu));
    classic_->setText(VniToUnicode(texts::kClassicProtocolMenu));
    recent_->setTitle(VniToUnicode(texts::kRecentFilesMenu));
    language_->setTitle(VniToUnicode(texts::kLanguageMenu));
    vietnamese_->setText(VniToUnicode(texts::kLanguageVietnamese));
    english_->setText(VniToUnicode(texts::kLanguageEnglish));
    const bool english = CurrentWindowLanguage() == WindowLanguage::English;
    english_->setChecked(english);
    vietnamese_->setChecked(!english);
    // The entry for an empty list is a translated text too, so the submenu is rebuilt with the
    // captions.
    fillRecent();
}

void WindowMenu::fillRecent()
{
    // Clearing deletes the old actions, which the submenu owns, and their connections go with
    // them.
    recent_->clear();
    const QStringList files = settings_.recentFiles();
    if (files.isEmpty()) {
        // The disabled entry tells the user that the list is empty, where the submenu would
        // otherwise have nothing to show.
        recent_->addAction(VniToUnicode(texts::kNoRecentFiles))->setEnabled(false);
        return;
    }
    for (const QString& path : files) {
        QAction* action = recent_->addAction(QDir::toNativeSeparators(path));
        // A file that is gone stays in sight, but cannot be chosen.
        action->setEnabled(QFileInfo(path).isFile());
        // The path is captured by value, as the list it comes from is gone when the action is
        // chosen.
        connect(action, &QAction::triggered, this, [this, path] { window_.openFileWhenIdle(path); });
    }
}

void WindowMenu::chooseLanguage(bool english)
{
    const WindowLanguage language = english ? WindowLanguage::English : WindowLanguage::Vietnamese;
    // The choice is stored before the comparison, so choosing the language already in use still
    // makes it the remembered one, for instance when it came from the environment.
    settings_.setLanguage(language);
    if (language == CurrentWindowLanguage())
        return;
    // The language must be switched first, since both retranslate() calls read their texts in the
    // language then in force.
    SetWindowLanguage(language);
    window_.retranslate();
    retranslate();
}
