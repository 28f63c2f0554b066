/*
 * Wraps two fixed text bodies in a shared HTML frame and looks the finished pages up by path. Each
 * page is put together once and kept for the life of the process, so a request costs two
 * comparisons at most and copies no text.
 */
#include "server/pages/AgreementPages.h"

#include <string>

namespace server {

namespace {

// One look for both pages: a readable column of Chinese text on the game's cream colour.
std::string Page(std::string_view title, std::string_view body) {
  // Title and body go in as they are, without escaping, so both must be valid HTML from the
  // program's own constants and never text from a request.
  std::string page = R"html(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)html";
  page += title;
  page += R"html(</title>
<style>
body { font-family: sans-serif; line-height: 1.7; max-width: 46em; margin: 0 auto; padding: 1.2em; color: #2b2118; background: #fff8ec; }
h1 { font-size: 1.5em; color: #b8401e; }
h2 { font-size: 1.15em; margin-top: 1.6em; }
</style>
</head>
<body>
)html";
  page += body;
  page += "</body>\n</html>\n";
  return page;
}

// Only the inside of the body element: Page adds the head, the styles and the closing tags. The
// text may hold quotes and line breaks freely, but not the closing delimiter of the raw string.
constexpr std::string_view kAgreementBody = R"html(<h1>Tesmaru 用户协议</h1>
<p>欢迎使用 Tesmaru（以下简称“本游戏”）。本游戏是一款成语填字休闲游戏。请在开始游戏前仔细阅读本协议；勾选同意并登录，即表示你已阅读并接受本协议的全部内容。</p>
<h2>一、账号</h2>
<p>你通过 TapTap 账号登录本游戏。游戏服务器为你建立一个游戏账号，并在本设备上保存登录标识，以便下次自动登录。在设置中退出登录后，本设备不再自动登录。</p>
<h2>二、金币与提现</h2>
<p>通关、观看奖励视频、储钱罐和幸运转盘可获得金币。金币只是游戏内的计数，数额以游戏服务器的记录为准；金币可按提现页面所示的档位申请兑换为现金红包，每个档位每天和累计可提现的次数有限。提现申请提交后进入审核，审核通过后发放。游戏服务器可以拒绝异常的申请并退回相应金币。</p>
<h2>三、广告</h2>
<p>本游戏含有广告：开屏广告、横幅广告、信息流广告、全屏视频和奖励视频。奖励视频需完整观看才能获得奖励。</p>
<h2>四、防沉迷</h2>
<p>本游戏接入 TapTap 防沉迷系统，未成年人的游戏时间受其限制。</p>
<h2>五、行为规范</h2>
<p>请勿使用外挂、脚本或任何手段篡改游戏数据或与服务器的通信，请勿利用程序漏洞获取金币。发现此类行为的账号可能被停用，相关金币和提现申请不予兑现。</p>
<h2>六、协议的变更</h2>
<p>本协议可能随游戏更新而修改，修改后的协议在本页面公布。你继续使用本游戏，即表示接受修改后的协议。</p>
<h2>七、联系我们</h2>
<p>如有疑问，请通过游戏设置中的“申诉”说明与我们联系。</p>
)html";

// Has the same shape as the agreement, starting with its own h1, because the title given to Page
// shows only in the browser's tab.
constexpr std::string_view kPrivacyBody = R"html(<h1>Tesmaru 隐私政策</h1>
<p>本政策说明 Tesmaru（以下简称“本游戏”）收集哪些信息、为什么收集以及如何保存。</p>
<h2>一、我们收集的信息</h2>
<ul>
<li>TapTap 账号信息：账号标识、昵称和头像，用于建立和识别你的游戏账号；</li>
<li>游戏记录：关卡进度、金币、储钱罐、转盘和提现记录，用于提供游戏和兑现提现；</li>
<li>设备信息：设备型号、内存和处理器等，用于选择合适的画质；</li>
<li>广告信息：为展示广告，广告服务会获得你的游戏账号编号。</li>
</ul>
<h2>二、信息的保存</h2>
<p>游戏进度和设置保存在你的设备上；账号、金币和提现记录保存在游戏服务器上。与服务器的通信经过加密。登录凭据不会写入日志。</p>
<h2>三、信息的使用与共享</h2>
<p>我们只为提供本游戏使用上述信息，不出售你的个人信息。微信分享只在你点击分享时发送分享内容。</p>
<h2>四、你的权利</h2>
<p>你可以在设置中退出登录；如需删除账号及其记录，请通过游戏设置中的“申诉”说明与我们联系。</p>
<h2>五、未成年人</h2>
<p>未成年人应在监护人同意和指导下使用本游戏，游戏时间受 TapTap 防沉迷系统限制。</p>
<h2>六、政策的变更</h2>
<p>本政策可能随游戏更新而修改，修改后的政策在本页面公布。</p>
)html";

}  // namespace

std::optional<std::string_view> AgreementPages::Find(std::string_view path) {
  // The first call builds both pages, whichever path it asks for, and concurrent first calls wait
  // for it. The views returned point into these strings, so callers may keep them while the
  // process runs.
  static const std::string agreement = Page("Tesmaru 用户协议", kAgreementBody);
  static const std::string privacy = Page("Tesmaru 隐私政策", kPrivacyBody);
  // The match is exact: a path with a query string or a trailing slash finds nothing.
  if (path == kAgreementPath) return agreement;
  if (path == kPrivacyPath) return privacy;
  return std::nullopt;
}

}  // namespace server
