/*
 * Reads the machine's own addresses through the POSIX network calls and returns them as text. One
 * route resolves the host name; the other collects the interfaces with SystemInterfaces and lets
 * the two-argument GetIP choose among them. That choice works on a plain list, so it can be run
 * without touching the system.
 */
#include "client/account/IPManager.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tesmaru::nativesdk {

namespace {

std::string AddressText(const sockaddr* address) {
  // Zero-filled, so an address of another family comes out as "".
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  }
  return text;
}

}  // namespace

std::string IPManager::GetLocalIPAddress() {
  char host[256] = {};
  // The last byte is held back and stays zero, since a truncated host name may come without a
  // terminator.
  if (gethostname(host, sizeof host - 1) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) == 0) {
      std::string found;
      for (addrinfo* it = list; it && found.empty(); it = it->ai_next) {
        if (it->ai_addr && it->ai_addr->sa_family == AF_INET) found = AddressText(it->ai_addr);
      }
      freeaddrinfo(list);
      if (!found.empty()) return found;
    }
  }
  throw std::runtime_error("No network adapters with an IPv4 address in the system!");
}

bool IPManager::SystemSupportsIPv6() {
  const int fd = socket(AF_INET6, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::vector<IPManager::Interface> IPManager::SystemInterfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    if (!it->ifa_addr || !it->ifa_name) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    // The system lists one entry per address, so an interface with both IPv4 and IPv6 turns up
    // twice; entries with the same name are merged. The pointer is looked up afresh each time
    // because growing the vector can move its elements.
    Interface* entry = nullptr;
    for (Interface& known : out) {
      if (known.name == it->ifa_name) entry = &known;
    }
    if (!entry) entry = &out.emplace_back(Interface{it->ifa_name, {}});
    entry->unicast.emplace_back(family == AF_INET ? ADDRESSFAM::IPv4 : ADDRESSFAM::IPv6, AddressText(it->ifa_addr));
  }
  freeifaddrs(list);
  return out;
}

std::optional<std::string> IPManager::GetIP(ADDRESSFAM family) {
  if (family == ADDRESSFAM::IPv6 && !SystemSupportsIPv6()) return std::nullopt;
  return GetIP(family, SystemInterfaces());
}

std::string IPManager::GetIP(ADDRESSFAM family, const std::vector<Interface>& interfaces) {
  std::string answer;
  for (const Interface& entry : interfaces) {
    for (const auto& [kind, address] : entry.unicast) {
      if (kind == family) {
        answer = address;
        // Leaves only the inner loop, so a later interface overrides an earlier one: if the first
        // holds A and B and the second C, all of the wanted family, the answer is C.
        break;
      }
    }
  }
  return answer;
}

}  // namespace tesmaru::nativesdk
