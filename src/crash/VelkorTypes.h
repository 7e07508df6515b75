// The crash reporter's option set of one module and its stream form. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class TVelkorReader;
class TVelkorWriter;

// Format version this library writes (and assumes for modules without an option block).
constexpr uint16_t VelkorOptionsVersion = 460;
constexpr int VelkorTextCount = 71;

using TCustomizedTexts = std::array<std::string, VelkorTextCount>;
using TVelkorStringList = std::vector<std::string>;

enum TVelkorSendMode : uint8_t { smNone = 0, smMailClient = 1, smSmtpServer = 2, smSmtpDirect = 3 };

// Raised by TVelkorModuleOptions::Assign(nullptr).
class EVelkorConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const TCustomizedTexts VelkorDefaultTexts;
extern const char* const VelkorDefaultMailFrom;

// What an option set needs from the running library. The Win32 glue installs one;
// without it (native builds, tests) no set is the library's own and nothing is published.
class TVelkorOptionsHost {
public:
    virtual ~TVelkorOptionsHost() = default;
    // Whether the module loaded from this file is the one that carries the library.
    virtual bool IsLibraryModule(const std::string& moduleFileName) = 0;
    // Replace the module's share block with these bytes.
    virtual void Publish(const std::string& moduleFileName, const std::vector<uint8_t>& block) = 0;
    // Start (true) or stop the freeze watchdog.
    virtual void SetFreezeWatchdog(bool run) = 0;
};
void SetVelkorOptionsHost(TVelkorOptionsHost* host); // borrowed; nullptr removes it
TVelkorOptionsHost* VelkorOptionsHost();

#define VELKOR_OPTION(Type, Name)                                                     \
public:                                                                               \
    const Type& Name() const { return F##Name; }                                      \
    void Set##Name(const Type& value) { F##Name = value; CheckChanged(); }           \
private:                                                                              \
    Type F##Name{};

class TVelkorModuleOptions {
public:
    TVelkorModuleOptions(const std::string& moduleFileName, int32_t ownerFlag);
    virtual ~TVelkorModuleOptions() = default;
    TVelkorModuleOptions(const TVelkorModuleOptions&) = delete;
    TVelkorModuleOptions& operator=(const TVelkorModuleOptions&) = delete;

    int32_t OwnerFlag() const { return FOwnerFlag; }
    int32_t UpdateCount() const { return FUpdateCount; }

    VELKOR_OPTION(std::string, MailFrom)
    VELKOR_OPTION(std::string, SmtpHost)
    VELKOR_OPTION(std::string, SmtpUserID)
    VELKOR_OPTION(std::string, SmtpPassword)
    VELKOR_OPTION(uint16_t, SmtpPort)
    VELKOR_OPTION(uint8_t, TerminateRestarts)
    VELKOR_OPTION(int32_t, FreezeTimeout)
    VELKOR_OPTION(std::string, FreezeMessage)
    VELKOR_OPTION(uint8_t, CustomDialogStyle)
    VELKOR_OPTION(std::string, ModuleFileName)
    VELKOR_OPTION(uint32_t, ReportItems)
    VELKOR_OPTION(TVelkorStringList, FilterClasses)
    VELKOR_OPTION(TVelkorStringList, FilterMessages)
    VELKOR_OPTION(TCustomizedTexts, Texts)
    VELKOR_OPTION(uint8_t, ActivateFlag)
    VELKOR_OPTION(uint8_t, FiltersActive)
    VELKOR_OPTION(uint8_t, ShowDialog)
    VELKOR_OPTION(uint8_t, LogInMailBody)
    VELKOR_OPTION(uint8_t, AttachScreenshot)
    VELKOR_OPTION(uint8_t, ShowSmtpProgress)
    VELKOR_OPTION(uint8_t, TerminateButtonShown)
    VELKOR_OPTION(uint8_t, SaveLog)
    VELKOR_OPTION(uint8_t, SendWholeLog)
    VELKOR_OPTION(uint8_t, LogFlags)
    VELKOR_OPTION(uint8_t, FirstTab)
    VELKOR_OPTION(int32_t, TerminateAfter)
    VELKOR_OPTION(std::string, OutputPath)
    VELKOR_OPTION(std::string, MailTo)
    VELKOR_OPTION(std::string, MailSubject)
    VELKOR_OPTION(std::string, MailMessage)
    VELKOR_OPTION(uint8_t, SendMode)

public:
    uint8_t FreezeActive() const { return FFreezeActive; }
    virtual void SetFreezeActive(uint8_t value);
    uint8_t RunTimeEnabled() const { return FRunTimeEnabled; }
    virtual void SetRunTimeEnabled(uint8_t value);
    int32_t MaxLogEntries() const { return FMaxLogEntries; }
    void SetMaxLogEntries(int32_t value); // 0 becomes 1

    // Text 0..70; an index outside the table gives an empty text.
    const std::string& GetText(int index) const;
    void SetText(int index, const std::string& text);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // Copies every member but OwnerFlag, UpdateCount, ModuleFileName and RunTimeEnabled.
    // Throws EVelkorConvertError for nullptr; assigning a set to itself does nothing.
    virtual void Assign(const TVelkorModuleOptions* source);
    virtual void SetDefaults();
    // Current stream form (version 460).
    virtual void SaveToStream(TVelkorWriter& out) const;
    // Reads the stream form of the given version. Throws EVelkorFormat when the input
    // ends early; the set then holds what was read so far.
    virtual void LoadFromStream(TVelkorReader& in, uint16_t version);

    // The log file: OutputPath itself when it ends in ".vlf", else the module's name with
    // ".vlf" in OutputPath's folder (the module's own folder when OutputPath is empty).
    std::string LogFileName() const;

protected:
    virtual void Changed() {}
    void CheckChanged();
    bool IsLibrarySet() const;
    uint8_t FFreezeActive = 0;
    uint8_t FRunTimeEnabled = 1;

private:
    int32_t FOwnerFlag;
    int32_t FUpdateCount = 0;
    int32_t FMaxLogEntries = 32;
};

#undef VELKOR_OPTION

// The set the library works with: publishes changes of its own module's set through the
// module share and starts or stops the freeze watchdog.
class TVelkorModuleOptionsEx : public TVelkorModuleOptions {
public:
    using TVelkorModuleOptions::TVelkorModuleOptions;
    void SetFreezeActive(uint8_t value) override;
    void SetRunTimeEnabled(uint8_t value) override;

protected:
    void Changed() override;

private:
    void UpdateWatchdog(uint8_t& field, uint8_t value);
};

// Raised by CurrentVelkorLogOptions while the library is not active.
class EVelkorAssertion : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The option set of the library's own module. The library registers it when it becomes
// active and clears it (nullptr) at shutdown; the set stays owned by its module record.
void SetCurrentVelkorLogOptions(TVelkorModuleOptionsEx* options);
// Throws EVelkorAssertion while no set is registered.
TVelkorModuleOptionsEx& CurrentVelkorLogOptions();

// The bytes a module publishes through its share block: 1, then the option stream.
std::vector<uint8_t> VelkorShareBlock(const TVelkorModuleOptions& options);
