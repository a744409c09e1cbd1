/*
 * Writes and reads mail messages as MIME text. composeMessage builds the headers from a
 * MailContent, encoding names and texts through the codec, and sends the body as quoted-printable
 * windows-1252, inside a multipart/mixed container with base64 parts when there are attachments.
 * parseMessage goes the other way: splitPart divides the header lines from the body, the address,
 * date and content-type parsers read the header values, and collect walks nested multiparts to
 * pick out the body and the attachments. Header names are stored in lower case, so lookups by name
 * ignore the sender's capitalisation.
 */
#include "mailmessage.h"

#include "mimecodec.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace mapi32 {
namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Empty when the text holds only blanks and line breaks.
std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The date in RFC 5322 form, in local time with its offset; the names are
// English whatever the locale.
std::string rfcDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // tm_gmtoff is in seconds east of UTC; in minutes it splits into hours and minutes, e.g. -330
  // gives -0530.
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

// Two random words, the process id and a per-process counter, so tokens from one process differ
// between calls even if the random device repeats itself.
std::string randomToken() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  char text[48];
  std::snprintf(text, sizeof text, "%08x%08x.%u.%u", device(), device(), static_cast<unsigned>(getpid()), counter++);
  return text;
}

std::string formatAddress(const MailAddress& address) {
  const std::string plain = plainAddress(address.address);
  if (address.name.empty() || address.name == plain) return plain;
  const std::string encoded = encodeHeaderText(address.name);
  if (encoded != address.name) return encoded + " <" + plain + ">";
  std::string quoted = "\"";
  for (char c : address.name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + plain + ">";
}

// For the name and filename parameters: encoded, escaped and quoted, with line feeds turned into
// blanks so the parameter stays on one header line.
std::string quotedParameter(const std::string& value) {
  std::string out = "\"";
  for (char c : encodeHeaderText(value)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? ' ' : c;
  }
  return out + "\"";
}

// Adds \r before each \n that lacks one, so existing CRLF pairs are not doubled.
std::string windowsLineBreaks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// --- reading ---

struct Part {
  std::multimap<std::string, std::string> headers;  // lower-case names, raw values
  std::string body;

  // The first value for a name, or empty when absent; repeated headers are reached through headers
  // directly, as parseMessage does for To, Cc and Bcc.
  std::string header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? "" : found->second;
  }
};

// Header lines run up to the first empty line, and the rest is the body. A line starting with a
// blank continues the previous header, and a line with no colon is dropped. keep() stores the
// header gathered so far, so it runs before each new header and once more after the loop.
Part splitPart(const std::string& text) {
  Part part;
  size_t pos = 0;
  std::string name, value;
  auto keep = [&] {
    if (!name.empty()) part.headers.emplace(asciiLower(trim(name)), trim(value));
    name.clear();
    value.clear();
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    if (line.empty()) break;
    if ((line[0] == ' ' || line[0] == '\t') && !name.empty()) {
      value += line;  // folded: the line break goes, the blank stays
      continue;
    }
    keep();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    name = line.substr(0, colon);
    value = line.substr(colon + 1);
  }
  keep();
  // pos is past the blank line here, or past the end when the text had no body.
  part.body = pos < text.size() ? text.substr(pos) : "";
  return part;
}

// "type/sub; a=b; c=\"d\"" as the lower-case type and its parameters.
std::string contentType(const std::string& value, std::map<std::string, std::string>& parameters) {
  std::vector<std::string> pieces;
  std::string piece;
  bool quoted = false;
  // Splits on semicolons outside quotes, dropping the quotes and the backslash before an escaped
  // character; e.g. text/plain; name="a;b" gives the pieces text/plain and name=a;b.
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && quoted && i + 1 < value.size()) {
      piece += value[++i];
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ';' && !quoted) {
      pieces.push_back(piece);
      piece.clear();
      continue;
    }
    piece += c;
  }
  pieces.push_back(piece);
  // Pieces without = are skipped; a repeated parameter keeps its last value.
  for (size_t i = 1; i < pieces.size(); ++i) {
    const auto equals = pieces[i].find('=');
    if (equals == std::string::npos) continue;
    parameters[asciiLower(trim(pieces[i].substr(0, equals)))] = trim(pieces[i].substr(equals + 1));
  }
  // The first piece, which is empty when the header is missing.
  return asciiLower(trim(pieces[0]));
}

// Any encoding other than base64 or quoted-printable, including none, leaves the body as it is.
std::string transferDecoded(const Part& part) {
  const std::string encoding = asciiLower(part.header("content-transfer-encoding"));
  if (encoding == "base64") return decodeBase64(part.body);
  if (encoding == "quoted-printable") return decodeQuotedPrintable(part.body);
  return part.body;
}

std::vector<MailAddress> parseAddresses(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  int angle = 0;
  // Commas split the list only outside quotes and angle brackets, so "Doe, Ann" <a@x> stays one
  // item.
  for (char c : value) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '<') ++angle;
    if (!quoted && c == '>' && angle) --angle;
    if (c == ',' && !quoted && !angle) {
      items.push_back(item);
      item.clear();
      continue;
    }
    item += c;
  }
  items.push_back(item);
  std::vector<MailAddress> addresses;
  for (const std::string& raw : items) {
    const std::string text = trim(raw);
    if (text.empty()) continue;
    MailAddress address;
    const auto open = text.rfind('<');
    const auto close = text.rfind('>');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      address.address = trim(text.substr(open + 1, close - open - 1));
      std::string name = trim(text.substr(0, open));
      // A quoted display name loses its quotes and backslash escapes before header decoding.
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string unquoted;
        for (size_t i = 1; i + 1 < name.size(); ++i) {
          if (name[i] == '\\' && i + 2 < name.size()) ++i;
          unquoted += name[i];
        }
        name = unquoted;
      }
      address.name = decodeHeaderText(name);
    } else {
      address.address = text;
    }
    if (address.name.empty()) address.name = address.address;
    addresses.push_back(address);
  }
  return addresses;
}

// Reads day, month name, year, hour and minute, with or without a leading weekday, as UTC seconds;
// the result is 0 when fewer than five of these are read or the month is unknown.
std::time_t parseDate(const std::string& value) {
  std::string text = trim(value);
  if (const auto comma = text.find(','); comma != std::string::npos) text = trim(text.substr(comma + 1));
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char month[4] = "", zone[8] = "";
  const int read = std::sscanf(text.c_str(), "%d %3s %d %d:%d:%d %7s", &day, month, &year, &hour, &minute, &second, zone);
  if (read < 5) {
    if (std::sscanf(text.c_str(), "%d %3s %d %d:%d %7s", &day, month, &year, &hour, &minute, zone) < 5) return 0;
    second = 0;
  }
  int monthIndex = -1;
  for (int i = 0; i < 12; ++i) {
    if (strncasecmp(month, kMonths[i], 3) == 0) monthIndex = i;
  }
  if (monthIndex < 0) return 0;
  // Two-digit years below 50 fall in 20xx and the rest in 19xx: 24 gives 2024, 99 gives 1999.
  if (year < 100) year += year < 50 ? 2000 : 1900;
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = monthIndex;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  // timegm reads the fields as UTC, so the zone is applied separately below.
  std::time_t when = timegm(&utc);
  // A +hhmm or -hhmm zone is taken off to reach UTC: for +0130 the offset is 90 minutes, and 5400
  // seconds come off. Named zones are ignored.
  if ((zone[0] == '+' || zone[0] == '-') && std::strlen(zone) == 5) {
    const int offset = ((zone[1] - '0') * 10 + (zone[2] - '0')) * 60 + (zone[3] - '0') * 10 + (zone[4] - '0');
    when -= (zone[0] == '-' ? -offset : offset) * 60;
  }
  return when;
}

// Walks the part tree: the first plain text that is no attachment is the
// body, every named or attached part an attachment.
void collect(const Part& part, MailContent& content) {
  std::map<std::string, std::string> parameters;
  const std::string type = contentType(part.header("content-type"), parameters);
  // A multipart with a boundary is split at lines starting with --boundary; text before the first
  // delimiter is skipped, and each piece is parsed as its own part, recursively.
  if (type.rfind("multipart/", 0) == 0 && !parameters["boundary"].empty()) {
    const std::string delimiter = "--" + parameters["boundary"];
    size_t pos = 0;
    std::vector<std::string> pieces;
    size_t start = std::string::npos;
    while (pos <= part.body.size()) {
      size_t end = part.body.find('\n', pos);
      if (end == std::string::npos) end = part.body.size();
      std::string line = part.body.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(delimiter, 0) == 0) {
        if (start != std::string::npos) {
          size_t stop = pos;
          if (stop > start && part.body[stop - 1] == '\n') --stop;  // the break belongs to the delimiter
          if (stop > start && part.body[stop - 1] == '\r') --stop;
          pieces.push_back(part.body.substr(start, stop - start));
        }
        // Compares the two characters after the boundary: the closing --boundary-- ends the split,
        // so any epilogue is ignored.
        if (line.compare(delimiter.size(), 2, "--") == 0) break;
        // The next piece starts after the delimiter's line break.
        start = end + 1;
      }
      pos = end + 1;
    }
    for (const std::string& piece : pieces) collect(splitPart(piece), content);
    return;
  }
  std::map<std::string, std::string> disposition;
  const std::string dispositionType = contentType(part.header("content-disposition"), disposition);
  // The disposition's filename wins over the content-type's name.
  std::string fileName = !disposition["filename"].empty() ? disposition["filename"] : parameters["name"];
  const bool attached = dispositionType == "attachment" || !fileName.empty();
  const std::string data = transferDecoded(part);
  // Only the first plain text outside an attachment becomes the body, converted to code page 1252
  // from its charset and given CRLF line breaks; a part without a content-type counts as plain
  // text.
  if (!attached && (type.empty() || type == "text/plain") && content.body.empty()) {
    content.body = windowsLineBreaks(toCodePage1252(data, parameters["charset"]));
    return;
  }
  if (!attached) return;  // an alternative form of the text
  fileName = decodeHeaderText(fileName);
  // Only the name: a sender's directories have no meaning here.
  if (const auto slash = fileName.find_last_of("/\\"); slash != std::string::npos) fileName = fileName.substr(slash + 1);
  content.attachments.push_back({fileName, data});
}

}  // namespace

// Drops an SMTP: prefix in any case, e.g. SMTP:ann@x gives ann@x.
std::string plainAddress(const std::string& address) {
  return strncasecmp(address.c_str(), "SMTP:", 5) == 0 ? address.substr(5) : address;
}

// Recipients are written in the order To, Cc, Bcc, several to a header and folded onto
// continuation lines; Bcc appears only when withBlindCopies is set. A date of 0 means the current
// time.
std::string composeMessage(const MailContent& content, bool withBlindCopies) {
  std::string text = "Date: " + rfcDate(content.date ? content.date : std::time(nullptr)) + "\n";
  text += "From: " + formatAddress(content.from) + "\n";
  static constexpr struct {
    unsigned recipientClass;
    const char* header;
  } kHeaders[] = {{1, "To"}, {2, "Cc"}, {3, "Bcc"}};
  for (const auto& [recipientClass, header] : kHeaders) {
    if (recipientClass == 3 && !withBlindCopies) continue;
    std::string list;
    for (const MailRecipient& recipient : content.recipients) {
      if (recipient.recipientClass != recipientClass) continue;
      list += (list.empty() ? "" : ",\n ") + formatAddress(recipient);
    }
    if (!list.empty()) text += std::string(header) + ": " + list + "\n";
  }
  if (!content.subject.empty()) text += "Subject: " + encodeHeaderText(content.subject) + "\n";
  text += "Message-ID: <" + randomToken() + "@ky721>\n";
  if (content.receiptRequested) text += "Disposition-Notification-To: " + formatAddress(content.from) + "\n";
  if (!content.messageType.empty()) text += "X-Message-Type: " + encodeHeaderText(content.messageType) + "\n";
  if (!content.conversationId.empty()) text += "X-Conversation-ID: " + encodeHeaderText(content.conversationId) + "\n";
  text += "MIME-Version: 1.0\n";
  // The body always goes out as quoted-printable windows-1252; without attachments these headers
  // belong to the message itself, otherwise they head the first part.
  const std::string bodyHeaders = "Content-Type: text/plain; charset=windows-1252\nContent-Transfer-Encoding: quoted-printable\n";
  if (content.attachments.empty()) return text + bodyHeaders + "\n" + encodeQuotedPrintable(content.body);
  // A fresh token per message keeps the boundary apart from the text of the parts.
  const std::string boundary = "=_ky_" + randomToken();
  text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
  text += "--" + boundary + "\n" + bodyHeaders + "\n" + encodeQuotedPrintable(content.body) + "\n";
  for (const MailAttachment& attachment : content.attachments) {
    text += "--" + boundary + "\n";
    text += "Content-Type: application/octet-stream; name=" + quotedParameter(attachment.fileName) + "\n";
    text += "Content-Disposition: attachment; filename=" + quotedParameter(attachment.fileName) + "\n";
    text += "Content-Transfer-Encoding: base64\n\n" + encodeBase64(attachment.data) + "\n";
  }
  // The closing delimiter ends the multipart body.
  return text + "--" + boundary + "--\n";
}

// Headers are read from the top part only. Only the first From address is kept, while To, Cc and
// Bcc may each appear several times and every address in them is kept with classes 1, 2 and 3.
// Then collect fills the body and the attachments.
MailContent parseMessage(const std::string& text) {
  const Part message = splitPart(text);
  MailContent content;
  content.subject = decodeHeaderText(message.header("subject"));
  content.messageType = decodeHeaderText(message.header("x-message-type"));
  content.conversationId = decodeHeaderText(message.header("x-conversation-id"));
  content.date = parseDate(message.header("date"));
  // Any non-empty Disposition-Notification-To value counts as a receipt request.
  content.receiptRequested = !message.header("disposition-notification-to").empty();
  const auto from = parseAddresses(message.header("from"));
  if (!from.empty()) content.from = from.front();
  static constexpr struct {
    const char* header;
    unsigned recipientClass;
  } kHeaders[] = {{"to", 1}, {"cc", 2}, {"bcc", 3}};
  for (const auto& [header, recipientClass] : kHeaders) {
    auto [first, last] = message.headers.equal_range(header);
    for (auto it = first; it != last; ++it) {
      for (const MailAddress& address : parseAddresses(it->second)) {
        MailRecipient recipient;
        // Copies the address into the MailAddress base of the recipient, leaving only the class to
        // set.
        static_cast<MailAddress&>(recipient) = address;
        recipient.recipientClass = recipientClass;
        content.recipients.push_back(recipient);
      }
    }
  }
  collect(message, content);
  return content;
}

}  // namespace mapi32
