/*
 * Lays out the about panel once and fills it from the bundle (name and version), the localized
 * texts (made-by line) and setup() (buttons). The click handlers look up the stored model at the
 * moment of the click, so setup() may be called again, and before its first call the buttons do
 * nothing. Colours are applied at construction and after each appearance change, which also
 * rebuilds the author link because its colour is part of its HTML.
 */
#include "Korvel/Legacy/LegacyUI/Source/Shared/AboutViewController.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "BrenlowCore/Backgrounds/BackgroundView.hpp"
#include "Korvel/LocalizedText/LocalizedString.hpp"
#include "Platform/UI/Appearance/AppearanceService.hpp"
#include "Platform/UI/Appearance/SystemColor.hpp"
#include "Platform/UI/Views/FocusRing.hpp"

namespace korvel {

namespace {
// Starts from the widget's own font, so the family is kept and only size and weight differ.
QFont sized(const QWidget* w, int pixels, QFont::Weight weight) {
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}
}  // namespace

// Short version 2.1 with build 45 gives "Version 2.1 (45)". A build without a short version gives
// none.
std::optional<std::string> AboutViewController::versionLine(const brenlow::Bundle& bundle) {
    auto version = bundle.textValue("CFBundleShortVersionString");
    if (!version) return std::nullopt;
    std::string line = "Version " + *version;
    if (auto build = bundle.textValue("CFBundleVersion")) line += " (" + *build + ")";
    return line;
}

AboutViewController::AboutViewController(const brenlow::Bundle& bundle, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 24);
    column->setSpacing(6);

    // The child widgets belong to this panel through Qt's parent link; the QPointer members only
    // refer to them and become null if a child is destroyed.
    heartClickView = new QWidget(this);
    heartClickView->setFixedHeight(4);
    titleLabel = new QLabel(this);
    titleLabel->setFont(sized(this, 22, QFont::Bold));
    subtitleLabel = new QLabel(this);
    subtitleLabel->setFont(sized(this, 12, QFont::Normal));
    separatorView = new brenlow::BackgroundView(this);
    separatorView->setWantsLayer(false);
    separatorView->setFixedHeight(1);
    // Handed over as a function, so the colour can be resolved afresh; applyColours() does not
    // cover the separator.
    separatorView->setBackgroundColorProvider([] { return platform::systemcolor::resolve(platform::SystemColor::separator); });
    authorLabel = new QLabel(this);
    authorLabel->setFont(sized(this, 12, QFont::Normal));
    authorNameLabel = new QLabel(this);
    authorNameLabel->setOpenExternalLinks(true);
    authorNameLabel->setTextFormat(Qt::RichText);
    // The link is a stop of Tab and opens with Return, as with a click; it wears the program's ring.
    authorNameLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Must follow setTextInteractionFlags(), which changes the focus policy itself.
    authorNameLabel->setFocusPolicy(Qt::StrongFocus);
    platform::KeyboardFocusRing::attach(authorNameLabel, 4);
    leftButton = new QPushButton(this);
    rightButton = new QPushButton(this);
    for (QLabel* label : {titleLabel.data(), subtitleLabel.data(), authorLabel.data(), authorNameLabel.data()})
        label->setAlignment(Qt::AlignHCenter);

    column->addWidget(heartClickView);
    column->addWidget(titleLabel);
    column->addWidget(subtitleLabel);
    column->addSpacing(10);
    column->addWidget(separatorView);
    column->addSpacing(10);
    column->addWidget(authorLabel);
    column->addWidget(authorNameLabel);
    column->addSpacing(14);
    // Has no parent until addLayout() below hands it to the column, which then owns it.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(leftButton);
    buttons->addWidget(rightButton);
    column->addLayout(buttons);
    // The panel opens with the focus on its first action, never on the web link above it.
    leftButton->setFocus(Qt::OtherFocusReason);

    // These fallbacks stay when the bundle has no info dictionary or lacks the value in question.
    titleLabel->setText("Korvel");
    subtitleLabel->setText("Version");
    if (bundle.infoDictionary()) {
        if (auto name = bundle.bundleName()) titleLabel->setText(QString::fromStdString(*name));
        if (auto line = versionLine(bundle)) subtitleLabel->setText(QString::fromStdString(*line));
    }
    authorLabel->setText(QString::fromStdString(LocalizedString::aboutMadeBy()));
    // The second test covers an action left empty, since calling an empty std::function throws.
    // With `this` as context, the connection ends with the panel.
    QObject::connect(leftButton, &QPushButton::clicked, this, [this] {
        if (model_ && model_->leftAction.action) model_->leftAction.action();
    });
    QObject::connect(rightButton, &QPushButton::clicked, this, [this] {
        if (model_ && model_->rightAction.action) model_->rightAction.action();
    });
    // Also needed for content: the author label gets its text nowhere else.
    applyColours();
    platform::onAppearanceChange(this, [this] { applyColours(); });
}

void AboutViewController::applyColours() {
    using platform::SystemColor;
    namespace sc = platform::systemcolor;
    // Changes only WindowText, the role a label draws plain text with, and leaves the rest of the
    // palette as it was.
    auto tint = [](QLabel* label, SystemColor colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, sc::resolve(colour));
        label->setPalette(palette);
    };
    tint(titleLabel, SystemColor::label);
    tint(subtitleLabel, SystemColor::secondaryLabel);
    tint(authorLabel, SystemColor::secondaryLabel);
    // A rich-text link does not follow WindowText, so its colour is written into the markup as a
    // #rrggbb name.
    const QString link = sc::resolve(SystemColor::systemBlue).name();
    authorNameLabel->setText(QString("<a href=\"%1\" style=\"color:%2; text-decoration: underline;\">"
                                     "<span style=\"font-size:14px\">%3</span></a>")
                                 .arg(kAuthorProfile, link, kAuthorName));
}

// Keeps a copy, so the handlers do not depend on the caller's model staying alive.
void AboutViewController::setup(const Model& model) {
    model_ = model;
    leftButton->setText(QString::fromStdString(model.leftAction.title));
    rightButton->setText(QString::fromStdString(model.rightAction.title));
}

}  // namespace korvel
