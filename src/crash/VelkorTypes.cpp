/*
 * Holds the default option values, the globally registered host and library option set, and the
 * option set's setters, stream reader and writer, log-file naming and share-block building. Each
 * setter stores its value and calls CheckChanged, which calls the virtual Changed only when no
 * BeginUpdate/EndUpdate bracket is open and the set belongs to the library's module. Bulk
 * operations (SetDefaults, Assign, LoadFromStream) open such a bracket so that many field writes
 * end in at most one Changed. TVelkorModuleOptionsEx turns Changed into publishing the set's share
 * block through the host, and drives the freeze watchdog from FreezeActive and RunTimeEnabled.
 */
#include "crash/VelkorTypes.h"

#include "crash/VelkorStream.h"

#include <algorithm>
#include <cctype>

const char* const VelkorDefaultMailFrom = "crash-report@localhost";

// Positions matter: GetText and SetText index this table, and LoadFromStream skips entries by
// index for older streams, so moving an entry changes which texts an old stream fills.
const TCustomizedTexts VelkorDefaultTexts = {
    "Information.", "Question.", "Error.",
    "An error has occurred during program execution.\r\n"
    "Please read the following information for further details.",
    "General", "General Information", "Call Stack", "Call Stack Information", "Modules",
    "Modules Information", "CPU", "CPU Information", "&OK", "&Terminate", "&Restart",
    "&Details", "&Send this error via Email", "&Attach a Screenshot image",
    "&Copy to Clipboard", "Application", "Start Date", "Name/Description", "Version Number",
    "Parameters", "Exception", "Date", "Address", "Module", "Type", "Message",
    "Active Controls", "Form Class", "Form Text", "Control Class", "Control Text", "Computer",
    "Name", "User", "Total Memory", "Free Memory", "Total Disk", "Free Disk",
    "Operating System", "Type", "Build #", "Update", "Language", "Address", "Module", "Unit",
    "Class", "Procedure/Method", "Line", "SMTP.", "Message", "Resolving MX record...",
    "Connecting with SMTP server...", "Connected with SMTP server.", "Sending message...",
    "Request", "Please describe the steps to reproduce the error:", "&OK", "Handle", "Name",
    "Description", "Version", "Size", "Path", "Registers", "Stack", "Memory Dump"};

namespace {

// Plain globals with no lock around them, replaced only through the two setters below.
TVelkorOptionsHost* GHost = nullptr;
TVelkorModuleOptionsEx* GLibraryOptions = nullptr;

// Streams of versions below 450 do not carry these texts.
bool TextMissingBefore450(int i) {
    return (i >= 8 && i <= 11) || (i >= 16 && i <= 18) || i == 23 || i == 37 || i == 45 ||
           i == 47 || i == 48 || i > 52;
}

// Each char is cast to unsigned char before tolower, which is undefined for negative values;
// "Crash.VLF" ends with ".vlf" here.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - tail.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Colon counts as a separator so that "C:app.exe" splits after "C:" (position 1).
size_t LastSeparator(const std::string& path) {
    return path.find_last_of("\\/:");
}

} // namespace

void SetVelkorOptionsHost(TVelkorOptionsHost* host) { GHost = host; }

void SetCurrentVelkorLogOptions(TVelkorModuleOptionsEx* options) { GLibraryOptions = options; }

TVelkorModuleOptionsEx& CurrentVelkorLogOptions() {
    if (!GLibraryOptions)
        throw EVelkorAssertion("Cannot use 'CurrentVelkorLogOptions' function without VelkorLog activate.");
    return *GLibraryOptions;
}
TVelkorOptionsHost* VelkorOptionsHost() { return GHost; }

// The module file name is stored before SetDefaults because IsLibrarySet reads it. Inside a
// constructor the virtual Changed resolves to the base version, which does nothing, so building a
// set never publishes. The update count is reset to 0 afterwards.
TVelkorModuleOptions::TVelkorModuleOptions(const std::string& moduleFileName, int32_t ownerFlag)
    : FOwnerFlag(ownerFlag) {
    FModuleFileName = moduleFileName;
    SetDefaults();
    FUpdateCount = 0;
}

// OwnerFlag and ModuleFileName are left alone. MaxLogEntries is written directly, bypassing its
// setter's 0-to-1 rule, since 32 needs no adjustment.
void TVelkorModuleOptions::SetDefaults() {
    BeginUpdate();
    FMailFrom = VelkorDefaultMailFrom;
    FSmtpHost.clear();
    FSmtpUserID.clear();
    FSmtpPassword.clear();
    FSmtpPort = 25;
    FTerminateRestarts = 1;
    FFreezeActive = 0;
    FFreezeTimeout = 60;
    FFreezeMessage = "The application seems to be frozen.";
    FCustomDialogStyle = 1;
    FReportItems = 0xFFFFFFFFu;
    FFilterClasses.clear();
    FFilterMessages.clear();
    FTexts = VelkorDefaultTexts;
    FActivateFlag = 1;
    FFiltersActive = 1;
    FShowDialog = 1;
    FLogInMailBody = 0;
    FAttachScreenshot = 0;
    FShowSmtpProgress = 1;
    FTerminateButtonShown = 1;
    FSaveLog = 1;
    FSendWholeLog = 0;
    FLogFlags = 0;
    FFirstTab = 0;
    FMaxLogEntries = 32;
    FTerminateAfter = 3;
    FOutputPath.clear();
    FMailTo.clear();
    FMailSubject.clear();
    FMailMessage.clear();
    FSendMode = smNone;
    FRunTimeEnabled = 1;
    EndUpdate();
}

bool TVelkorModuleOptions::IsLibrarySet() const {
    return FOwnerFlag != 0 && GHost && GHost->IsLibraryModule(FModuleFileName);
}

// A count of zero or below counts as no open bracket.
void TVelkorModuleOptions::CheckChanged() {
    if (FUpdateCount <= 0 && IsLibrarySet()) Changed();
}

void TVelkorModuleOptions::EndUpdate() {
    --FUpdateCount;
    CheckChanged();
}

void TVelkorModuleOptions::SetFreezeActive(uint8_t value) {
    FFreezeActive = value;
    CheckChanged();
}

void TVelkorModuleOptions::SetRunTimeEnabled(uint8_t value) {
    FRunTimeEnabled = value;
    CheckChanged();
}

// Only 0 is replaced; negative values are stored as given.
void TVelkorModuleOptions::SetMaxLogEntries(int32_t value) {
    FMaxLogEntries = value == 0 ? 1 : value;
    CheckChanged();
}

// Returns a reference to a function-static empty string so that a caller's reference stays valid
// for out-of-range indices.
const std::string& TVelkorModuleOptions::GetText(int index) const {
    static const std::string empty;
    if (index < 0 || index >= VelkorTextCount) return empty;
    return FTexts[size_t(index)];
}

void TVelkorModuleOptions::SetText(int index, const std::string& text) {
    if (index < 0 || index >= VelkorTextCount) return;
    FTexts[size_t(index)] = text;
    CheckChanged();
}

// FreezeActive is copied straight into the field, not through the virtual setter. As a result,
// TVelkorModuleOptionsEx does not start or stop the watchdog during Assign; only the single
// CheckChanged from EndUpdate follows.
void TVelkorModuleOptions::Assign(const TVelkorModuleOptions* source) {
    if (!source) throw EVelkorConvertError("Impossible to assign nil as TVelkorModuleOptions.");
    if (source == this) return;
    BeginUpdate();
    FMailFrom = source->FMailFrom;
    FSmtpHost = source->FSmtpHost;
    FSmtpUserID = source->FSmtpUserID;
    FSmtpPassword = source->FSmtpPassword;
    FSmtpPort = source->FSmtpPort;
    FTerminateRestarts = source->FTerminateRestarts;
    FFreezeActive = source->FFreezeActive;
    FFreezeTimeout = source->FFreezeTimeout;
    FFreezeMessage = source->FFreezeMessage;
    FCustomDialogStyle = source->FCustomDialogStyle;
    FReportItems = source->FReportItems;
    FFilterClasses = source->FFilterClasses;
    FFilterMessages = source->FFilterMessages;
    FTexts = source->FTexts;
    FActivateFlag = source->FActivateFlag;
    FFiltersActive = source->FFiltersActive;
    FShowDialog = source->FShowDialog;
    FLogInMailBody = source->FLogInMailBody;
    FAttachScreenshot = source->FAttachScreenshot;
    FShowSmtpProgress = source->FShowSmtpProgress;
    FTerminateButtonShown = source->FTerminateButtonShown;
    FSaveLog = source->FSaveLog;
    FSendWholeLog = source->FSendWholeLog;
    FLogFlags = source->FLogFlags;
    FFirstTab = source->FFirstTab;
    FMaxLogEntries = source->FMaxLogEntries;
    FTerminateAfter = source->FTerminateAfter;
    FOutputPath = source->FOutputPath;
    FMailTo = source->FMailTo;
    FMailSubject = source->FMailSubject;
    FMailMessage = source->FMailMessage;
    FSendMode = source->FSendMode;
    EndUpdate();
}

// Writes the version-460 layout, which LoadFromStream reads back field for field when given a
// version of 450 or above. Strings pass through TVelkorWriter::String, so a text ending in its
// only CR LF comes back without it.
void TVelkorModuleOptions::SaveToStream(TVelkorWriter& out) const {
    for (uint8_t b : {FActivateFlag, FFiltersActive, FLogFlags, FShowDialog, FLogInMailBody,
                      FSendWholeLog, FAttachScreenshot, FShowSmtpProgress, FSaveLog, FFirstTab,
                      FCustomDialogStyle, FFreezeActive})
        out.U8(b);
    out.I32(FFreezeTimeout);
    out.String(FFreezeMessage);
    out.String(FMailFrom);
    out.String(FSmtpHost);
    out.U16(FSmtpPort);
    out.String(FSmtpUserID);
    out.String(FSmtpPassword);
    out.U8(FTerminateRestarts);
    out.U8(FTerminateButtonShown);
    out.I32(FMaxLogEntries);
    out.I32(FTerminateAfter);
    out.String(FMailTo);
    out.String(FMailSubject);
    out.U8(FSendMode);
    out.U32(FReportItems);
    out.String(FOutputPath);
    // The two filter lists are written as pairs, with the shorter list padded with empty strings.
    // Three classes and one message give a count of 3, with empty messages in pairs 2 and 3.
    size_t n = std::max(FFilterClasses.size(), FFilterMessages.size());
    out.I32(int32_t(n));
    for (size_t i = 0; i < n; ++i) {
        out.String(i < FFilterClasses.size() ? FFilterClasses[i] : std::string());
        out.String(i < FFilterMessages.size() ? FFilterMessages[i] : std::string());
    }
    out.String(FMailMessage);
    for (const std::string& t : FTexts) out.String(t);
}

void TVelkorModuleOptions::LoadFromStream(TVelkorReader& in, uint16_t version) {
    // The guard closes the bracket even when a read throws. In that case the exception leaves
    // before CheckChanged, so a partly read set is never announced.
    struct UpdateGuard {
        TVelkorModuleOptions& o;
        ~UpdateGuard() { --o.FUpdateCount; }
    };
    BeginUpdate();
    {
        UpdateGuard guard{*this};
        const bool v450 = version >= 450;
        FActivateFlag = in.U8();
        FFiltersActive = in.U8();
        FLogFlags = in.U8();
        FShowDialog = in.U8();
        // Streams before 450 store this flag inverted.
        if (!v450) FShowDialog = FShowDialog ? 0 : 1;
        FLogInMailBody = in.U8();
        if (v450) {
            FSendWholeLog = in.U8();
            FAttachScreenshot = in.U8();
            FShowSmtpProgress = in.U8();
        }
        if (version > 400) {
            FSaveLog = in.U8();
            FFirstTab = in.U8();
        }
        if (version > 402) FCustomDialogStyle = in.U8();
        if (version >= 420) {
            FFreezeActive = in.U8();
            FFreezeTimeout = in.I32();
            // Streams before 422 hold the timeout in milliseconds: 60000 becomes 60.
            if (version < 422) FFreezeTimeout /= 1000;
            FFreezeMessage = in.String();
            if (v450) FMailFrom = in.String();
            FSmtpHost = in.String();
        }
        if (v450) FSmtpPort = in.U16();
        if (version > 420) {
            FSmtpUserID = in.String();
            FSmtpPassword = in.String();
            FTerminateRestarts = in.U8();
        }
        FTerminateButtonShown = in.U8();
        FMaxLogEntries = in.I32();
        if (FMaxLogEntries == 0) FMaxLogEntries = 1;
        FTerminateAfter = in.I32();
        FMailTo = in.String();
        FMailSubject = in.String();
        FSendMode = in.U8();
        // Before 450 the mode was only on or off. A nonzero mode becomes the mail client when no
        // SMTP host was read, and the SMTP server otherwise.
        if (!v450 && FSendMode != 0) FSendMode = FSmtpHost.empty() ? smMailClient : smSmtpServer;
        FReportItems = in.U32();
        // Pre-450 streams carry one more byte here; it is read and dropped.
        if (!v450) in.U8();
        FOutputPath = in.String();
        FFilterClasses.clear();
        FFilterMessages.clear();
        int32_t n = in.I32();
        if (n < 0) throw EVelkorFormat("negative filter count");
        for (int32_t i = 0; i < n; ++i) {
            // Each pair needs at least its two length fields: a huge count with no data
            // ends here instead of growing the lists.
            in.Need(8);
            FFilterClasses.push_back(in.String());
            FFilterMessages.push_back(in.String());
        }
        FMailMessage = in.String();
        // Skipped texts keep their current value. A version-420 stream skips index 14 but reads
        // 15, while a version-419 stream skips both.
        for (int i = 0; i < VelkorTextCount; ++i) {
            if (!v450 && TextMissingBefore450(i)) continue;
            if (version < 420 && i == 15) continue;
            if (version <= 420 && i == 14) continue;
            FTexts[size_t(i)] = in.String();
        }
    }
    CheckChanged();
}

// With OutputPath "D:\logs" and module "C:\app\Game.exe", the result is "D:\logs\Game.vlf"; with
// an empty OutputPath it is "C:\app\Game.vlf". A module name with no separator yields just
// "Game.vlf". A folder ending in '/' still gets a '\' appended.
std::string TVelkorModuleOptions::LogFileName() const {
    if (EndsWithNoCase(FOutputPath, ".vlf")) return FOutputPath;
    std::string folder;
    if (FOutputPath.empty()) {
        size_t sep = LastSeparator(FModuleFileName);
        folder = sep == std::string::npos ? std::string() : FModuleFileName.substr(0, sep + 1);
    } else {
        folder = FOutputPath;
        if (folder.back() != '\\') folder += '\\';
    }
    size_t sep = LastSeparator(FModuleFileName);
    std::string name = sep == std::string::npos ? FModuleFileName : FModuleFileName.substr(sep + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return folder + name + ".vlf";
}

std::vector<uint8_t> VelkorShareBlock(const TVelkorModuleOptions& options) {
    TVelkorWriter w;
    // The leading byte 1 comes before the option stream itself.
    w.U8(1);
    options.SaveToStream(w);
    return std::move(w.Data);
}

// With no host installed, changes are only stored.
void TVelkorModuleOptionsEx::Changed() {
    if (GHost) GHost->Publish(ModuleFileName(), VelkorShareBlock(*this));
}

// A set that is not the library's only stores the value. For the library's set, an unchanged value
// returns early without publishing. Otherwise the watchdog runs only while both flags are nonzero:
// with RunTimeEnabled 1, setting FreezeActive from 0 to 1 calls SetFreezeWatchdog(true), and then
// the set is published.
void TVelkorModuleOptionsEx::UpdateWatchdog(uint8_t& field, uint8_t value) {
    if (!IsLibrarySet()) {
        field = value;
        return;
    }
    if (field == value) return;
    field = value;
    GHost->SetFreezeWatchdog(FRunTimeEnabled != 0 && FFreezeActive != 0);
    CheckChanged();
}

void TVelkorModuleOptionsEx::SetFreezeActive(uint8_t value) { UpdateWatchdog(FFreezeActive, value); }
void TVelkorModuleOptionsEx::SetRunTimeEnabled(uint8_t value) { UpdateWatchdog(FRunTimeEnabled, value); }
