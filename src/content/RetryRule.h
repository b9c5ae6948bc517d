// RetryRule: how a NetworkSystem operation spends the attempt budget of its request (RetryTimes), in one
// place for all of them. Attempts follow one another with no pause and end at the first success. A picture
// gets one attempt more than its budget, and its first one a short time limit, so that a stalled connection
// is tried again quickly; it stops at an answer it cannot use (an error status, one too large) and at a
// cancellation, since asking again would only repeat them. The bytes and the resumable download spend their
// whole budget on any failure. A plain constant; any thread.
//
//   for (std::int32_t attempt = 0; attempt < kPictureRetry.Attempts(config.RetryTimes); ++attempt) { ...
//       if (!kPictureRetry.Retries(response, token.IsCancellationRequested())) break; }
#pragma once

#include <cstdint>

#include "platform/net/HttpResponse.h"

namespace hp::transfer {

struct RetryRule {
    std::int32_t extraAttempts = 0;        // added to the budget
    std::int32_t firstAttemptSeconds = 0;  // the first attempt's time limit; 0: the request's own
    bool stopsAtAnswers = false;           // whether only a connection failure is worth another attempt

    std::int32_t Attempts(std::int32_t retryTimes) const { return retryTimes + extraAttempts; }

    std::int32_t TimeoutSeconds(std::int32_t attempt, std::int32_t requestSeconds) const {
        return attempt == 0 && firstAttemptSeconds > 0 ? firstAttemptSeconds : requestSeconds;
    }

    // Whether a failed attempt that ended with `response` leaves another attempt worth making.
    bool Retries(const net::HttpResponse& response, bool cancellationRequested) const {
        if (!stopsAtAnswers) return true;
        return !cancellationRequested && !response.Cancelled && !response.TooLarge && !response.Completed();
    }
};

inline constexpr RetryRule kBytesRetry{};
inline constexpr RetryRule kPictureRetry{.extraAttempts = 1, .firstAttemptSeconds = 3, .stopsAtAnswers = true};
inline constexpr RetryRule kDownloadRetry{};

}  // namespace hp::transfer
