#pragma once
// A video key handed out by startVideo or luckyDraw: who may claim it, for which ad unit,
// what it pays and until when. Only a digest of the key itself is stored.
#include <cstdint>
#include <string>

namespace server {

enum class TicketKind : int { kVideo = 0, kDraw = 1 };

struct VideoTicket {
  std::string keyHash;
  std::int64_t accountId = 0;
  TicketKind kind = TicketKind::kVideo;
  std::string adUnit;
  std::int64_t prize = 0;      // coins fixed when the ticket was issued
  std::int64_t issuedAt = 0;   // ms
  std::int64_t expiresAt = 0;  // ms
  std::int64_t usedAt = 0;     // ms; 0 while unclaimed
};

}  // namespace server
