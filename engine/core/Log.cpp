/*
 * Sends each message through one spdlog logger to three sinks: the console, an in-memory capture
 * and a slot that holds the log file once Init has opened it. All of them live in a single
 * LogState built on first use, which is why logging works before Init. Init and Shutdown only
 * change what the slot holds.
 */
#include "engine/core/Log.h"

#include <deque>
#include <memory>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

namespace {

constexpr const char* kLinePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

// Keeps the bare message texts of the last kRecentCapacity lines.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    // Takes the same mutex that base_sink holds around sink_it_, so copying and clearing are one
    // step and no message is lost between them.
    std::vector<std::string> Lines(bool clear) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> lines(m_lines.begin(), m_lines.end());
        if (clear) {
            m_lines.clear();
        }
        return lines;
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is only a view of the caller's text, so it is copied. base_sink already
        // holds the mutex here, and locking it again would deadlock.
        m_lines.emplace_back(msg.payload.data(), msg.payload.size());
        if (m_lines.size() > Log::kRecentCapacity) {
            m_lines.pop_front();
        }
    }
    void flush_() override {}

  private:
    std::deque<std::string> m_lines;
};

struct LogState {
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    // The file sink is swapped in and out at run time; dist_sink makes that thread-safe.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fileSlot = std::make_shared<spdlog::sinks::dist_sink_mt>();
    spdlog::logger logger{"heaphunt", {console, capture, fileSlot}};

    LogState() {
        console->set_pattern(kLinePattern);
        // The logger lets debug messages through; SetConsoleLevel then filters the console alone,
        // so the capture and the file still get them.
        logger.set_level(spdlog::level::debug);
        logger.flush_on(spdlog::level::info);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpdlog(Log::Level level) {
    switch (level) {
    case Log::Level::Debug:
        return spdlog::level::debug;
    case Log::Level::Info:
        return spdlog::level::info;
    case Log::Level::Warn:
        return spdlog::level::warn;
    case Log::Level::Error:
        return spdlog::level::err;
    case Log::Level::Off:
        break;
    }
    return spdlog::level::off;
}

} // namespace

void Log::Init(const std::filesystem::path& dataDir) {
    LogState& state = State();
    const std::filesystem::path file = dataDir / kFileName;
    try {
        // The error is ignored because a missing folder shows up anyway when the file cannot be
        // opened below.
        std::error_code ignored;
        std::filesystem::create_directories(dataDir, ignored);
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string());
        sink->set_pattern(kLinePattern);
        // Replaces the slot's whole list, so a second Init moves the log to the new file instead
        // of writing to both.
        state.fileSlot->set_sinks({sink});
    } catch (const spdlog::spdlog_ex& ex) {
        // Emptied before the warning is logged, so a failed move also stops writing to the
        // previous file.
        state.fileSlot->set_sinks({});
        Warn("Cannot open log file {}: {}; logging to the console only", file.string(), ex.what());
    }
}

void Log::Shutdown() {
    LogState& state = State();
    // Flushed while the file is still in the slot; later messages reach the console and the
    // capture only.
    state.logger.flush();
    state.fileSlot->set_sinks({});
}

void Log::SetConsoleLevel(Level level) {
    State().console->set_level(ToSpdlog(level));
}

void Log::DebugText(std::string_view text) {
    Logger().debug(text);
}
void Log::InfoText(std::string_view text) {
    Logger().info(text);
}
void Log::WarnText(std::string_view text) {
    Logger().warn(text);
}
void Log::ErrorText(std::string_view text) {
    Logger().error(text);
}

std::vector<std::string> Log::Recent() {
    return State().capture->Lines(false);
}
std::vector<std::string> Log::TakeRecent() {
    return State().capture->Lines(true);
}
void Log::ClearRecent() {
    State().capture->Lines(true);
}

spdlog::logger& Log::Logger() {
    return State().logger;
}

} // namespace engine
