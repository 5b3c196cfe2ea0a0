/*
 * A modal dialog that sends a temporary code to the web service and stores the returned client
 * row. OKClick calls the register request; a refusal shows the service's message. An accepted
 * reply goes to InsertClient, which writes it through the insert-client procedure in its own
 * transaction. Then the main window's FirstUseOK is called. CancelClick, reached from the cancel
 * button or from closing the window, calls FirstUseNOTOK. FDone makes sure only one of the two
 * outcomes is taken.
 */
#include "app/vrkFirstUse.h"

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "app/vrkMainForm.h"
#include "app/vrkMainWebLink.h"
#include "data/vrkDataModule.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcPanel.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowTexts.h"
#include "sync/jsonnode.h"

// Cleared by the destructor when it points at the window being destroyed.
TFormFirstUse* FormFirstUse = nullptr;

namespace {

// Each message of the dialog on a framed panel of its own, the text
// wrapped inside it.
TLabel* TextLabel(TFormFirstUse* F, const char* Name, const QString& Text, int Top, int Height)
{
    // The form is the owner of both the panel and its label; the label's parent is the panel, and
    // it fills the panel's 448-pixel width.
    auto* p = new TFcPanel(F);
    p->SetParent(F);
    p->SetBorderOuter(fsNone);
    p->SetBorderInner(fsNone);
    p->SetCaption(QString());
    p->SetBounds(16, Top, 448, Height);
    auto* l = new TLabel(F);
    l->SetName(QString::fromLatin1(Name));
    l->SetParent(p);
    l->SetAutoSize(false);
    l->SetWordWrap(true);
    l->SetCaption(Text);
    l->SetBounds(0, 0, 448, Height);
    return l;
}

}  // namespace

TFormFirstUse::TFormFirstUse(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormFirstUse"));
    SetCaption(txt::FirstUseCaption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 480, 250);
    TLabel* welcome = TextLabel(this, "lblWelcome", txt::FirstUseWelcome, 14, 20);
    welcome->Font()->SetStyle(fsBold);
    TextLabel(this, "lblInfo", txt::FirstUseInfo, 42, 64);
    TextLabel(this, "lblInternet", txt::FirstUseInternet, 110, 20);
    auto* code = new TLabel(this);
    code->SetName(QStringLiteral("lblTempClientID"));
    code->SetParent(this);
    code->SetCaption(txt::FirstUseCodeLabel);
    code->SetBounds(16, 148, 180, 20);
    fcdtTempClientID = new TFcEdit(this);
    fcdtTempClientID->SetName(QStringLiteral("fcdtTempClientID"));
    fcdtTempClientID->SetParent(this);
    fcdtTempClientID->SetBounds(200, 144, 200, 24);
    btnOK = new TButton(this);
    btnOK->SetName(QStringLiteral("btnOK"));
    btnOK->SetParent(this);
    btnOK->SetCaption(txt::ButtonOK);
    btnOK->SetDefault(true);
    btnOK->SetBounds(296, 206, 80, 28);
    btnOK->OnClick = [this](TComponent*) { OKClick(); };
    btnCancel = new TButton(this);
    btnCancel->SetName(QStringLiteral("btnCancel"));
    btnCancel->SetParent(this);
    btnCancel->SetCaption(txt::ButtonCancel);
    btnCancel->SetCancel(true);
    btnCancel->SetBounds(384, 206, 80, 28);
    btnCancel->OnClick = [this](TComponent*) { CancelClick(); };
    SetActiveControl(fcdtTempClientID);
    OnShow = [this](TComponent*) {
        // On each show, the window is placed again from its own width and height before the code
        // field takes the focus.
        SetBounds(centreleft(Width()), centretop(Height()), Width(), Height());
        fcdtTempClientID->SetFocus();
    };
    // Closing the window without a choice is a cancel: an unlinked computer
    // cannot go on.
    OnClose = [this](TComponent*, TCloseAction&) {
        // FDone is already true after a successful OK or a cancel, so closing then does not cancel
        // again.
        if (!FDone)
            CancelClick();
    };
}

TFormFirstUse::~TFormFirstUse()
{
    // The global is cleared only if it still points at this window, so another instance assigned
    // to it is left alone.
    if (FormFirstUse == this)
        FormFirstUse = nullptr;
}

void TFormFirstUse::InsertClient(const QString& Reply)
{
    std::unique_ptr<TJsonNode> row = TJsonNode::Parse(Reply);
    // A reply that does not parse is an error, like a missing member.
    if (!row)
        throw Exception(QStringLiteral("Tyhjä vastaus"));
    // (a missing member fails with the JSON reader's own words)
    auto required = [&](const char16_t* Name) { return row->Member(Name).AsString(); };
    // A member missing from the reply clears its parameter instead of leaving a value from an
    // earlier call in it.
    auto optional = [&](TFbStoredProc& P, const char* Param, const char16_t* Name) {
        const TJsonNode* n = row->Items() ? row->Items()->Find(Name) : nullptr;
        if (n)
            P.ParamByName(QString::fromLatin1(Param)).SetAsString(n->AsString());
        else
            P.ParamByName(QString::fromLatin1(Param)).Clear();
    };
    TDataModule1& M = *DataModule1;
    // The service hands the id as text; one that is no 32-bit number must
    // not link this computer as client 0.
    const QString idText = required(u"client_id");
    int id = 0;
    // Text such as "12a" or a number beyond 32 bits fails here and raises with the text quoted.
    if (!TryStrToInt(idText, id))
        throw Exception(QStringLiteral("Virheellinen tieto: client_id \"%1\"").arg(idText));
    // All required members are read before the transaction starts, so a reply missing one raises
    // with no transaction open.
    const QString name = required(u"client_name");
    const QString inUse = required(u"in_use");
    if (!M.fbTrUpdateCallFD->Active())
        M.fbTrUpdateCallFD->StartTransaction();
    TFbStoredProc& P = *M.fbProcInsertClientFD;
    // ExecProc or Commit may throw; OKClick's handler then rolls back the still active
    // transaction.
    P.ParamByName(QStringLiteral("IN_CLIENT")).SetAsLargeInt(id);
    P.ParamByName(QStringLiteral("IN_CLIENT_NAME")).SetAsString(name);
    optional(P, "IN_OWNER", u"owner");
    P.ParamByName(QStringLiteral("IN_IN_USE")).SetAsString(inUse);
    optional(P, "IN_NOTES", u"notes");
    optional(P, "IN_CLIENT_VERSION", u"client_version");
    optional(P, "IN_CLIENT_SECRET", u"client_secret");
    P.ExecProc();
    M.fbTrUpdateCallFD->Commit();
}

void TFormFirstUse::OKClick()
{
    Screen->SetCursor(crHourGlass);
    const QString code = fcdtTempClientID->Text();
    // An empty code gets a message and no web request; the cursor is reset on this path and on
    // every other exit path.
    if (code.isEmpty()) {
        do_message(true, txt::FirstUseCodeRequired, MSG_ERROR);
        fcdtTempClientID->SetFocus();
        Screen->SetCursor(crDefault);
        return;
    }
    try {
        QString reply;
        // A non-zero result is a refusal: its reply must parse and hold a "message" member, and
        // any failure while reading it falls to the handler below.
        if (MainWebLink().RegisterClient(code, reply) != 0) {
            std::unique_ptr<TJsonNode> refusal = TJsonNode::Parse(reply);
            if (!refusal)
                throw Exception(QStringLiteral("Tyhjä vastaus"));
            do_message(true, txt::FirstUseRefused + QStringLiteral(" ") + refusal->Member(u"message").AsString(), MSG_ERROR);
            fcdtTempClientID->SetFocus();
            Screen->SetCursor(crDefault);
            return;
        }
        InsertClient(reply);
        Screen->SetCursor(crDefault);
        // If FirstUseOK throws, FDone stays false and the dialog stays open with the error shown.
        formMain->FirstUseOK();
        // Only a start that went through leaves nothing to cancel: after a
        // failure the dialog stays and "Peruuta" still ends the program.
        FDone = true;
        SetModalResult(mrOk);
        // Close reaches OnClose with FDone already set, so it is no cancel.
        Close();
    } catch (const std::exception& e) {
        do_message(true, txt::FirstUseRefused + QStringLiteral(" ") + DataModule1->GetDbMessage(ExceptionMessage(e)), MSG_ERROR);
        if (DataModule1->fbTrUpdateCallFD->Active())
            DataModule1->fbTrUpdateCallFD->Rollback();
        fcdtTempClientID->SetFocus();
        Screen->SetCursor(crDefault);
    }
}

void TFormFirstUse::CancelClick()
{
    if (FDone)
        return;
    // Set before anything else, so a later OnClose or a second click repeats neither the message
    // nor FirstUseNOTOK.
    FDone = true;
    do_message(true, txt::FirstUseCancelled, MSG_ERROR);
    SetModalResult(mrCancel);
    // The main window may already be gone, for example while the program is shutting down.
    if (formMain)
        formMain->FirstUseNOTOK();
}
