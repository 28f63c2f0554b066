#pragma once
// Local network addresses as text: the host name's first IPv4 address, and the address of
// a wanted family found on the machine's network interfaces.
#include <optional>
#include <string>
#include <vector>

namespace tesmaru::nativesdk {

enum class ADDRESSFAM : int { IPv4 = 0, IPv6 = 1 };

class IPManager {
 public:
  // One network interface with its unicast addresses in the system's order.
  struct Interface {
    std::string name;
    std::vector<std::pair<ADDRESSFAM, std::string>> unicast;
  };

  // The first IPv4 address among the local host name's addresses; throws
  // std::runtime_error("No network adapters with an IPv4 address in the system!") when
  // there is none.
  static std::string GetLocalIPAddress();
  // Over the machine's interfaces; nullopt for IPv6 where the system has no IPv6 support.
  static std::optional<std::string> GetIP(ADDRESSFAM family);
  // The first address of `family` in the last interface that has one; "" when none has.
  static std::string GetIP(ADDRESSFAM family, const std::vector<Interface>& interfaces);
  // The machine's interfaces, in the order the system lists them.
  static std::vector<Interface> SystemInterfaces();
  static bool SystemSupportsIPv6();
};

}  // namespace tesmaru::nativesdk
