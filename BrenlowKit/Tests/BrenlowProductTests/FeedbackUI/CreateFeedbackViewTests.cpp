/*
 * Drives the feedback form through its widgets and public methods, first alone and then inside the
 * card and the sheet that present it. The base fixture provides a scripted server, the requests it
 * received, the recorded alerts and a waitFor helper. Sending and adding files finish through the
 * event loop, so a test starts the action, checks the immediate state, waits for a condition and
 * then looks at the callbacks, the form's state and the request body. Answers have to be scripted
 * before the form submits.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include "BrenlowKit/Tests/BrenlowProductTests/FeedbackUI/FeedbackScreenTest.hpp"
#include "BrenlowCore/Controls/ControlStyle.hpp"
#include "BrenlowCore/Overlay/OverlayView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackControls.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackTexts.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackLabel.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackListView.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackSpinner.hpp"
#include "BrenlowProduct/FeedbackUI/FeedbackView.hpp"
#include "Platform/TestSupport/MessageBoxes.hpp"
#include "Platform/TestSupport/TemporaryFolder.hpp"
#include "Platform/UI/Appearance/Appearance.hpp"

namespace brenlow {
namespace {

// The two raw literals join into one JSON object, the body a successful send is answered with.
const std::string storedReply =
    R"({"item":{"id":"i-80","productId":"korvel","title":"Crash","description":"","status":"pending","votes":0,)"
    R"("createdAt":"2025-12-20T10:00:00Z","updatedAt":"2025-12-20T10:00:00Z"}})";

// The form's callbacks append to calls, so both their number and their order can be compared.
// form_ is declared last and is therefore destroyed first, while the folder and the list its
// callbacks write to still exist.
class CreateFeedbackViewTest : public testing::FeedbackScreenTest {
protected:
    // Built at the first call, which lets a test change the service settings beforehand. After
    // form_.reset() another call would build a new form.
    CreateFeedbackView& form() {
        if (!form_) {
            form_ = std::make_unique<CreateFeedbackView>([this] { calls.push_back("dismiss"); },
                                                         [this] { calls.push_back("created"); });
            form_->resize(480, 620);
            form_->show();
        }
        return *form_;
    }
    // The content is just the given number of bytes, since the size is what the form shows: 1
    // gives the row "a.txt | 1 byte".
    std::filesystem::path file(const std::string& name, std::size_t bytes) {
        const auto path = folder / name;
        korvel::testsupport::writeFile(path, std::string(bytes, 'a'));
        return path;
    }
    void addFiles(std::vector<std::filesystem::path> paths) {
        // Both counts are taken before the call because either change ends the wait: a refused
        // file raises an alert and leaves the list as it was.
        const auto before = form().selectedAttachments().size();
        const auto alertsBefore = alerts.size();
        form().addAttachments(paths);
        // The files' status is read off the GUI thread; the list and the alert come back on it.
        waitFor([&] { return form().selectedAttachments().size() != before || alerts.size() != alertsBefore; });
    }

    korvel::testsupport::TemporaryFolder folder{"feedback-form"};
    std::vector<std::string> calls;
    std::unique_ptr<CreateFeedbackView> form_;
};

TEST_F(CreateFeedbackViewTest, TheProgramsAttachmentAlertIsWindowModalAndTheFormGoesOn) {
    QWidget window;
    window.resize(500, 400);
    window.show();
    const auto system = CreateFeedbackView::Environment::system();
    // The call has to come back while the box is still open, since the box is inspected and
    // answered afterwards. An alert run with its own event loop would block here.
    EXPECT_TRUE(korvel::testsupport::returnsWithoutWaiting(
        [&] { system.showAlert(&window, {"File too large", "<b>big.log</b> is over 10 MB."}); }));
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->text(), "File too large");
    EXPECT_EQ(box->informativeText(), "<b>big.log</b> is over 10 MB.");
    // File names reach this text. Under Qt's automatic format detection the <b> would be taken as
    // markup and vanish from the message.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), "OK");
    QTest::keyClick(box, Qt::Key_Return);
    // A deletion put off with deleteLater waits for the event loop, so it is forced here;
    // otherwise the closed box could still be found as a child of the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
}

TEST_F(CreateFeedbackViewTest, ANewFormIsAnEmptyFeatureRequestThatCannotBeSentYet) {
    EXPECT_EQ(form().feedbackType(), FeedbackCategory::feature);
    EXPECT_EQ(form().typePicker()->currentText(), "Feature");
    EXPECT_EQ(form().typePicker()->itemText(1), "Bug");
    EXPECT_TRUE(form().title().isEmpty());
    EXPECT_FALSE(form().attachmentsSection()->isVisible());
    EXPECT_FALSE(form().submitButton()->isEnabled());
    EXPECT_FALSE(form().progress()->isVisible());
    EXPECT_EQ(form().titleField()->placeholderText(), "What's your idea?");
    // Blanks do not count as a title: the button stays disabled until there is something else in
    // the field.
    form().titleField()->setText(" \t ");
    EXPECT_FALSE(form().submitButton()->isEnabled());
    form().titleField()->setText("x");
    EXPECT_TRUE(form().submitButton()->isEnabled());
    form().setFeedbackType(FeedbackCategory::bug);
    EXPECT_EQ(form().titleField()->placeholderText(), "What went wrong?");
    EXPECT_TRUE(form().attachmentsSection()->isVisible());
    // The row for the logs is present with no file chosen. Chosen files are listed ahead of it,
    // which is why another test finds its first file at index 0.
    EXPECT_EQ(form().attachmentRowTexts(), std::vector<QString>{"Recent app logs and diagnostics | Automatic"});
}

TEST_F(CreateFeedbackViewTest, PastedTitlesAndDescriptionsKeepTheirFirstThousandCharacters) {
    // The text arrives in one piece, so the limit has to cut it and not refuse it: of 1500
    // characters 1000 remain.
    form().titleField()->setText(QString(1500, u't'));
    EXPECT_EQ(form().title().size(), 1000);
    form().descriptionField()->insertPlainText(QString(1500, u'd'));
    EXPECT_EQ(form().descriptionText().size(), 1000);
}

TEST_F(CreateFeedbackViewTest, AFeatureRequestGoesOutTrimmedWithoutFilesOrLogsAndClosesTheForm) {
    server.script = {{.status = 200, .body = storedReply}};
    // The file is chosen while the form is a problem report, and the type is switched back
    // afterwards, so the request is built with a file still in the list.
    form().setFeedbackType(FeedbackCategory::bug);
    addFiles({file("shot.png", 10)});
    ASSERT_EQ(form().selectedAttachments().size(), 1u);
    form().setFeedbackType(FeedbackCategory::feature);  // the files stay chosen, but a request never carries them
    EXPECT_FALSE(form().attachmentsSection()->isVisible());
    EXPECT_EQ(form().selectedAttachments().size(), 1u);
    form().titleField()->setText("\t Quiet fans  ");
    // The title loses its surrounding blanks, but the description is sent as typed, with its
    // trailing newlines.
    form().descriptionField()->setText("Steps:\n\n");
    form().emailField()->setText("   ");
    QTest::mouseClick(form().submitButton(), Qt::LeftButton);
    // The state is already set when the click returns; the answer can be handled no earlier than
    // the wait below, which runs the event loop.
    EXPECT_TRUE(form().isSubmitting());
    EXPECT_TRUE(form().progress()->isVisible());
    EXPECT_FALSE(form().collectingLabel()->isVisible());
    waitFor([&] { return calls.size() == 2; });
    // The creation is reported before the form asks to be closed.
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "dismiss"}));
    const auto sent = requestsTo("createFeedback");
    ASSERT_EQ(sent.size(), 1u);
    const auto body = nlohmann::json::parse(sent[0].body);
    EXPECT_EQ(body["title"], "Quiet fans");
    EXPECT_EQ(body["description"], "Steps:\n\n");
    EXPECT_EQ(body["creatorEmail"], "");  // spaces only: an empty address, not none
    EXPECT_EQ(body["category"], "feature");
    EXPECT_FALSE(body.contains("attachments"));
    EXPECT_FALSE(body.contains("topicId"));
}

TEST_F(CreateFeedbackViewTest, AnEmptyEmailFieldSendsNoAddress) {
    server.script = {{.status = 200, .body = storedReply}};
    form().titleField()->setText("Crash");
    form().submit();
    waitFor([&] { return !requestsTo("createFeedback").empty(); });
    // An untouched field leaves the key out of the JSON, whereas a field holding blanks sends an
    // empty string.
    EXPECT_FALSE(nlohmann::json::parse(requestsTo("createFeedback")[0].body).contains("creatorEmail"));
}

TEST_F(CreateFeedbackViewTest, AProblemReportCarriesTheChosenFilesAsParts) {
    server.script = {{.status = 200, .body = storedReply}};
    form().setFeedbackType(FeedbackCategory::bug);
    const auto log = folder / "crash.log";
    korvel::testsupport::writeFile(log, "segfault at 0x0");
    addFiles({log});
    form().titleField()->setText("Crash");
    form().submit();
    waitFor([&] { return calls.size() == 2; });
    const auto sent = requestsTo("createFeedback");
    ASSERT_EQ(sent.size(), 1u);
    // The boundary differs between requests, so just the start of the header is compared; rfind
    // with position 0 can match nowhere but at the beginning.
    EXPECT_EQ(sent[0].header("content-type").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_NE(sent[0].body.find("filename=\"crash.log\""), std::string::npos);
    EXPECT_NE(sent[0].body.find("segfault at 0x0"), std::string::npos);
}

TEST_F(CreateFeedbackViewTest, AChosenFileReplacedByAPipeFailsTheSendWithoutFreezingIt) {
    form().setFeedbackType(FeedbackCategory::bug);
    const auto path = file("notes.txt", 4);
    addFiles({path});
    ASSERT_EQ(form().selectedAttachments().size(), 1u);
    std::filesystem::remove(path);
    // Opening a pipe for reading blocks until something opens it for writing, and here nothing
    // does. The file's kind therefore has to be checked again at sending time, not just when it
    // was chosen.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    form().titleField()->setText("Crash");
    form().submit();
    waitFor([&] { return !form().isSubmitting(); });
    ASSERT_TRUE(form().errorMessage());
    EXPECT_EQ(*form().errorMessage(), "\u201Cnotes.txt\u201D is no longer a regular file.");
    EXPECT_TRUE(form().errorLabel()->isVisible());
    EXPECT_TRUE(requestsTo("createFeedback").empty());
    // A failed send keeps what the user entered and chose, and neither callback runs, so the form
    // stays open for another attempt.
    EXPECT_EQ(form().title(), "Crash");
    EXPECT_EQ(form().selectedAttachments().size(), 1u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CreateFeedbackViewTest, AFailedSendShowsWhyAndASecondSubmitTriesAgain) {
    // The answers are used in order: the first send fails, the second succeeds.
    server.script = {{.status = 500, .body = "down"}, {.status = 200, .body = storedReply}};
    form().titleField()->setText("Crash");
    form().submit();
    waitFor([&] { return !form().isSubmitting(); });
    ASSERT_TRUE(form().errorMessage());
    EXPECT_NE(form().errorMessage()->find("500"), std::string::npos);
    EXPECT_FALSE(form().progress()->isVisible());
    EXPECT_TRUE(form().submitButton()->isEnabled());
    form().submit();
    // The old reason disappears as soon as the new send starts, before there is an answer to it.
    EXPECT_FALSE(form().errorMessage());
    waitFor([&] { return calls.size() == 2; });
    EXPECT_EQ(requestsTo("createFeedback").size(), 2u);
}

TEST_F(CreateFeedbackViewTest, TheReasonOfAFailedSendStaysInViewAboveTheButtons) {
    server.script = {{.status = 500, .body = "down"}};
    form().resize(480, 420);  // shorter than its fields: they scroll
    form().setFeedbackType(FeedbackCategory::bug);
    form().titleField()->setText("Crash");
    form().submit();
    waitFor([&] { return !form().isSubmitting(); });
    ASSERT_TRUE(form().errorMessage());
    FeedbackLabel* error = form().errorLabel();
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(error->text().toStdString(), *form().errorMessage());
    // The label's position is converted to the form's coordinates, because its own geometry is
    // relative to its parent. QRect::right() is left + width - 1, hence the extra 1 below: in a
    // form 480 wide, a right edge at 459 leaves 480 - 1 - 459 = 20.
    const QRect shown(error->mapTo(&form(), QPoint(0, 0)), error->size());
    EXPECT_TRUE(form().rect().contains(shown)) << "the error lies outside the form";
    // Its lines are drawn and wrapped inside the footer's inset, not from the card's edge.
    EXPECT_EQ(shown.left(), 20);
    EXPECT_EQ(form().width() - 1 - shown.right(), 20);
    // Both values are in the form's coordinates, with y growing downwards: the error ends no lower
    // than where the button begins.
    EXPECT_LE(shown.bottom(), form().submitButton()->mapTo(&form(), QPoint(0, 0)).y());
}

TEST_F(CreateFeedbackViewTest, WithoutAServiceTheFormSaysSoBeforeAnythingIsWritten) {
    // Cleared before the first form() call, so the form is built without a service and shows the
    // message from the start.
    API::setSettings({});  // a build without a backend address
    EXPECT_FALSE(FeedbackManager::shared()->hasService());
    ASSERT_TRUE(form().errorMessage());
    EXPECT_EQ(*form().errorMessage(), FeedbackTexts::shared().notSetUp);
    EXPECT_TRUE(form().errorLabel()->isVisible());
    form().titleField()->setText("Crash");
    EXPECT_FALSE(form().submitButton()->isEnabled());
    // Called directly, submit gets past the disabled button, so it has to refuse by itself.
    form().submit();
    EXPECT_FALSE(form().isSubmitting());
    EXPECT_TRUE(requestsTo("createFeedback").empty());
}

TEST_F(CreateFeedbackViewTest, AddAppliesTheLimitsAndShowsOneAlert) {
    form().setFeedbackType(FeedbackCategory::bug);
    // The files the chooser hands back in this fixture; chooseAttachments takes them instead of
    // asking a user.
    chosenFiles = {file("a.txt", 1), file("b.txt", 1)};
    form().chooseAttachments();
    waitFor([&] { return form().selectedAttachments().size() == 2; });
    // Two files are there already, so of these three c.txt fills the last place and the other two
    // are refused with one alert between them.
    addFiles({file("c.txt", 1), file("d.txt", 1), file("e.txt", 1)});
    ASSERT_EQ(form().selectedAttachments().size(), 3u);
    EXPECT_EQ(form().selectedAttachments()[2].filename, "c.txt");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], (AttachmentAlert{"Too Many Files", "Attach up to 3 files."}));
    EXPECT_FALSE(form().addButton()->isEnabled());
    EXPECT_TRUE(form().maximumNote()->isVisible());
    EXPECT_EQ(form().maximumNote()->text(), "Maximum of 3 files reached.");
    EXPECT_EQ(form().attachmentRowTexts()[0], "a.txt | 1 byte");

    // Files are removed by id, not by row. Getting back below the limit enables the button and
    // hides the note again.
    form().removeAttachment(form().selectedAttachments()[1].id);
    EXPECT_EQ(form().selectedAttachments().size(), 2u);
    EXPECT_TRUE(form().addButton()->isEnabled());
    EXPECT_FALSE(form().maximumNote()->isVisible());

    // A pipe gives no record; the user is told why nothing was added.
    const auto fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The count stays at 2, so it is the alert that ends the wait inside addFiles.
    addFiles({fifo});
    EXPECT_EQ(form().selectedAttachments().size(), 2u);
    EXPECT_EQ(alerts.back().title, "File Not Supported");
}

TEST_F(CreateFeedbackViewTest, CancelWhileSendingClosesAndTheLateAnswerReachesNobody) {
    server.script = {{.status = 200, .body = storedReply}};
    form().titleField()->setText("Crash");
    form().submit();
    QTest::mouseClick(form().cancelButton(), Qt::LeftButton);
    // Cancel closes the form at once, without waiting for the send to end.
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
    // The form is destroyed while its request is still under way. Its callbacks write to the
    // fixture, which lives on, so a late call would show up in the list.
    form_.reset();  // the presenter lets the closed form go
    waitFor([&] { return !requestsTo("createFeedback").empty(); });
    // Gives the answer time to come back after the server has the request; without the pause the
    // last check could pass too early.
    QTest::qWait(100);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
}

TEST_F(CreateFeedbackViewTest, ReturnSendsOnlyWhileSubmitIsEnabledAndEscapeCancels) {
    form().titleField()->setFocus();
    // The title is still empty and Submit disabled, so Return must not get round the button.
    QTest::keyClick(form().titleField(), Qt::Key_Return);
    EXPECT_FALSE(form().isSubmitting());
    form().titleField()->setText("Crash");
    QTest::keyClick(form().titleField(), Qt::Key_Return);
    EXPECT_TRUE(form().isSubmitting());
    // Escape works during a send as well, just as the Cancel button does.
    QTest::keyClick(form().titleField(), Qt::Key_Escape);
    EXPECT_EQ(calls, std::vector<std::string>{"dismiss"});
}

// The card takes the form's preferred height, so the hint must not depend on when it is read: a row added to a
// shown form counts from the moment it is added (not once the layout shows it a turn later), and a form built
// hidden asks for what the same form asks for on screen.
TEST_F(CreateFeedbackViewTest, TheFormAsksForTheSameHeightWheneverItIsMeasured) {
    const auto files = std::vector<std::filesystem::path>{file("shot.png", 10), file("trace.log", 20)};
    // Lets pending layout work finish and then carries out deferred deletions, which processEvents
    // leaves alone. A removed row that still existed could otherwise count towards the height.
    auto settled = [](CreateFeedbackView& view) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view.sizeHint();
    };
    struct Case {
        const char* name;
        bool shownFirst;
        // Works as a switch: any value but 0 removes the first file, and one file only.
        std::size_t removed;
    };
    const std::vector<Case> cases = {
        {"files added to a shown form", true, 0},
        {"files added to a hidden form", false, 0},
        {"a file removed from a shown form", true, 1},
        {"a file removed from a hidden form", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateFeedbackView view([] {}, [] {});
        view.setFeedbackType(FeedbackCategory::bug);
        if (c.shownFirst) {
            view.show();
            QApplication::processEvents();
        }
        // Taken without files, as the baseline that shows the rows add height.
        const QSize empty = view.sizeHint();
        view.addAttachments(files);
        waitFor([&] { return view.selectedAttachments().size() == files.size(); });
        QSize measured = view.sizeHint();  // at once, as the card reads it on the form's layout request
        EXPECT_GT(measured.height(), empty.height()) << "the rows count as soon as they are there";
        if (c.removed) {
            view.removeAttachment(view.selectedAttachments().front().id);
            measured = view.sizeHint();
        }
        // The height read at once is compared with three later readings: after the layout settled,
        // right after show(), and after settling again. For a form already on screen the second
        // show() has no effect.
        const QSize before = settled(view);
        EXPECT_EQ(measured, before);
        view.show();
        EXPECT_EQ(view.sizeHint(), before) << "showing it changes nothing";
        EXPECT_EQ(settled(view), before);
    }
}

// At the height it asks for, the form shows every field without scrolling, its wrapped error included.
TEST_F(CreateFeedbackViewTest, AtItsOwnHeightTheFormNeedsNoScrolling) {
    struct Case {
        const char* name;
        FeedbackCategory type;
        std::size_t files;
        bool service;
    };
    const std::vector<Case> cases = {
        {"a feature request", FeedbackCategory::feature, 0, true},
        {"a problem report", FeedbackCategory::bug, 0, true},
        {"a problem report with files", FeedbackCategory::bug, 2, true},
        {"a form whose error takes two lines", FeedbackCategory::feature, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeedbackTexts texts = FeedbackTexts::shared();
        // Puts the texts and the backend address back at the end of each round, also when an
        // ASSERT leaves the test early. It refers to the local copy above, which outlives it, and
        // the view is declared later, so the view is gone before the settings change back.
        struct Restore {
            const FeedbackTexts& texts;
            std::string backend;
            ~Restore() {
                FeedbackTexts::setShared(texts);
                API::setSettings({.baseURL = backend});
            }
        } restore{texts, server.url("/backend")};
        if (!c.service) {
            // Settings and texts are replaced before the view is built, so it starts out with the
            // long message.
            API::setSettings({});
            // As long as a translation may make it: wider than the form.
            FeedbackTexts longer = texts;
            longer.notSetUp = "Feedback cannot be sent from this copy of the program, because no feedback service "
                              "has been set up for it by whoever built it.";
            FeedbackTexts::setShared(longer);
        }
        CreateFeedbackView view([] {}, [] {});
        view.setFeedbackType(c.type);
        std::vector<std::filesystem::path> files;
        for (std::size_t i = 0; i < c.files; ++i) files.push_back(file("file" + std::to_string(i) + ".png", 10));
        if (!files.empty()) {
            view.addAttachments(files);
            waitFor([&] { return view.selectedAttachments().size() == files.size(); });
        }
        const QSize hint = view.sizeHint();
        // A hint that reached the maximum might have been cut to it, and scrolling would then be
        // no surprise.
        ASSERT_LT(hint.height(), CreateFeedbackView::maxHeight);
        view.resize(hint);
        view.show();
        QApplication::processEvents();
        auto* scroll = view.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        // The range is checked besides the visibility: a bar can be hidden while there is still
        // something to scroll.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        if (!c.service) {
            ASSERT_TRUE(view.errorLabel()->isVisible());
            EXPECT_GE(view.errorLabel()->lineCount(view.errorLabel()->width()), 2) << "the case needs a wrapped error";
            // The label has at least the height its text needs at this width, so no wrapped line
            // is cut off.
            EXPECT_GE(view.errorLabel()->height(), view.errorLabel()->heightForWidth(view.errorLabel()->width()));
        }
    }
}

// The form where the program shows it, under the programs' control style: in the feedback page's card and in a
// sheet over the feedback list.
class CreateFeedbackOnScreenTest : public testing::FeedbackScreenTest {
protected:
    void SetUp() override {
        testing::FeedbackScreenTest::SetUp();
        // Kept by name because QApplication owns its style and deletes the old one when another is
        // set; a pointer to it would dangle.
        previousStyle_ = QApplication::style()->name();
        QApplication::setStyle(new ControlStyle);
    }
    void TearDown() override {
        // The screens go first, while the style they are drawn with is still installed, and the
        // base fixture is taken down last.
        page_.reset();
        list_.reset();
        QApplication::setStyle(previousStyle_);
        testing::FeedbackScreenTest::TearDown();
    }
    // Each opens the form and gives the window the keys go to; `form` is set to it.
    QWidget* openInCard(CreateFeedbackView*& form) {
        page_ = std::make_unique<FeedbackView>(std::vector<QColor>{Qt::blue, Qt::cyan}, 0);
        page_->resize(900, 700);
        page_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(page_.get()));
        page_->openCreate();
        // The cast gives null if the overlay holds something else or nothing; the callers check
        // for that before using the form.
        form = dynamic_cast<CreateFeedbackView*>(page_->overlay()->content());
        return page_.get();
    }
    QWidget* openInSheet(CreateFeedbackView*& form) {
        list_ = std::make_unique<FeedbackListView>();
        list_->resize(700, 760);
        list_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(list_.get()));
        list_->openCreateSheet();
        QDialog* sheet = list_->sheet();
        // Without a sheet, form stays as the caller set it. The waits use EXPECT because a fatal
        // ASSERT cannot be used in a function that returns a value.
        if (!sheet) return nullptr;
        // A window-modal sheet counts as active while its window is: wait for the sheet itself to have the keys.
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([sheet] { return sheet->isActiveWindow(); }));
        form = sheet->findChild<CreateFeedbackView*>();
        return sheet;
    }
    // Adds up the differences of the three channels, from 0 for equal colours to 765 between black
    // and white. (10, 20, 30) and (20, 20, 10) are 10 + 0 + 20 = 30 apart.
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    // The button as it is drawn, half way down, a little in from its left edge (inside a keyboard ring).
    static QColor face(QPushButton& button) { return button.grab().toImage().pixelColor(8, button.height() / 2); }

    std::unique_ptr<FeedbackView> page_;
    std::unique_ptr<FeedbackListView> list_;
    QString previousStyle_;
};

// Submit is the form's default button: wherever the keyboard went and whatever happened to the button, it keeps
// its accent face while it can be pressed, no other button of the form takes the default (Cancel keeps its plain
// face), and Return sends the report.
TEST_F(CreateFeedbackOnScreenTest, SubmitStaysTheDefaultButtonWhereverTheFocusWent) {
    struct Screen {
        const char* name;
        std::function<QWidget*(CreateFeedbackView*&)> open;
    };
    const std::vector<Screen> screens = {
        {"the page's card", [this](CreateFeedbackView*& form) { return openInCard(form); }},
        {"a sheet", [this](CreateFeedbackView*& form) { return openInSheet(form); }},
    };
    struct Move {
        const char* name;
        // An ASSERT inside a move leaves just the lambda; the loop goes on with its checks for
        // that round.
        std::function<void(CreateFeedbackView&, QWidget& window)> run;
    };
    const std::vector<Move> moves = {
        {"as it opens", [](CreateFeedbackView&, QWidget&) {}},
        {"Tab past it",
         [](CreateFeedbackView& form, QWidget& window) {
             // Focus is put on Submit first, so that the Tab moves it away from there. The key
             // goes to the window, which lets Qt do the focus handling.
             form.submitButton()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
             ASSERT_FALSE(form.submitButton()->hasFocus());
         }},
        {"a click elsewhere",
         [](CreateFeedbackView& form, QWidget&) {
             form.submitButton()->setFocus(Qt::MouseFocusReason);
             QTest::mouseClick(form.titleField(), Qt::LeftButton);
             ASSERT_TRUE(form.titleField()->hasFocus());
         }},
        {"a failed send (disabled while it ran)",
         [this](CreateFeedbackView& form, QWidget&) {
             QTest::mouseClick(form.submitButton(), Qt::LeftButton);
             ASSERT_TRUE(form.isSubmitting());
             EXPECT_FALSE(form.submitButton()->isEnabled());
             waitFor([&] { return !form.isSubmitting(); });
             ASSERT_TRUE(form.errorMessage());
         }},
        {"Cancel had the keyboard",
         [](CreateFeedbackView& form, QWidget&) {
             // In a QDialog an autoDefault button becomes the default when it gets the focus. The
             // sheet is such a dialog, so Cancel could take the role there and keep it after the
             // focus moved on.
             form.cancelButton()->setFocus(Qt::TabFocusReason);
             form.titleField()->setFocus(Qt::TabFocusReason);
         }},
    };
    const QColor accent = platform::Appearance::current().accent;
    for (const Screen& screen : screens) {
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(screen.name) + ", " + move.name);
            // A round sends at most twice, once in the move and once by Return, so four answers
            // are enough. assign also drops what the last round left over, and a failure keeps the
            // form open for the next step.
            server.script.assign(4, {.status = 500, .body = "down"});
            CreateFeedbackView* form = nullptr;
            QWidget* window = screen.open(form);
            ASSERT_NE(window, nullptr);
            ASSERT_NE(form, nullptr);
            form->titleField()->setText("Crash");
            QApplication::processEvents();
            move.run(*form, *window);
            QPushButton& submit = *form->submitButton();
            ASSERT_TRUE(submit.isEnabled());
            EXPECT_TRUE(submit.isDefault());
            for (auto* other : form->findChildren<QPushButton*>()) {
                if (other == &submit) continue;
                EXPECT_FALSE(other->isDefault()) << other->text().toStdString();
            }
            // Below 30 counts as the accent and above 120 as clearly another colour; the gap
            // leaves room for small differences in drawing.
            EXPECT_LT(distance(face(submit), accent), 30) << "the default button's accent face";
            EXPECT_GT(distance(face(*form->cancelButton()), accent), 120) << "Cancel's plain face";
            // A key as the window system hands it: to whatever has the focus.
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            EXPECT_TRUE(form->isSubmitting()) << "Return sends";
            // The send is finished before the screen is destroyed, so its request does not run
            // into the next round's script.
            waitFor([&] { return !form->isSubmitting(); });
            // Each round opens a fresh screen; a window left open could compete with the next one
            // for the keyboard.
            page_.reset();
            list_.reset();
        }
    }
}

// Return presses the button that has the keyboard, in the page's card as in a sheet: on Cancel it closes the form
// and sends nothing (in the card it sent the report).
TEST_F(CreateFeedbackOnScreenTest, ReturnOnAFocusedCancelClosesTheFormAndSendsNothing) {
    struct Screen {
        const char* name;
        std::function<QWidget*(CreateFeedbackView*&)> open;
        // Evaluated repeatedly while waiting, so it looks the overlay or sheet up again each time.
        // A presenter may either drop the form or merely hide it, and both count as closed.
        std::function<bool()> closed;
    };
    const std::vector<Screen> screens = {
        {"the page's card", [this](CreateFeedbackView*& form) { return openInCard(form); },
         [this] { return page_->overlay()->content() == nullptr || !page_->overlay()->isVisible(); }},
        {"a sheet", [this](CreateFeedbackView*& form) { return openInSheet(form); },
         [this] { return list_->sheet() == nullptr || !list_->sheet()->isVisible(); }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // The answers would let a send succeed, so a wrongly sent report would be accepted and
        // counted.
        server.script.assign(2, {.status = 200, .body = storedReply});
        CreateFeedbackView* form = nullptr;
        QWidget* window = screen.open(form);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(form, nullptr);
        form->titleField()->setText("Crash");
        form->cancelButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(form->cancelButton()->hasFocus());
        // The requests of both rounds may add up in the same server, so the count is compared with
        // its value just before the key.
        const auto sentBefore = requestsTo("createFeedback").size();
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor(screen.closed, 2000)) << "the form closed";
        // A report sent by mistake would reach the server after the form closed; the pause gives
        // it time to be counted.
        QTest::qWait(200);
        EXPECT_EQ(requestsTo("createFeedback").size(), sentBefore) << "nothing was sent";
        page_.reset();
        list_.reset();
    }
}

}  // namespace
}  // namespace brenlow
