/*
 * Generates a care document as JSON text of roughly a requested size. One seeded generator
 * supplies every id and photo, so a program gets the same text again for the same size and seed.
 * The pets come first and use up about 60% of the size with their photos; events then fill the
 * text almost to the target, and a fixed task and settings close it.
 */
#include "bench_documents.hpp"

#include <cstdio>
#include <random>

namespace mossfern::bench {
namespace {

std::string uuid(std::mt19937& random) {
  static const char* hex = "0123456789abcdef";
  std::string id(36, '-');
  // The skipped positions keep the dashes of the initial fill, which gives groups of 8, 4, 4, 4
  // and 12 digits.
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    id[i] = hex[random() % 16];
  }
  return id;
}

std::string base64_blob(std::mt19937& random, std::size_t length) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string blob(length, 'A');
  for (auto& c : blob) c = alphabet[random() % 64];
  return blob;
}

}  // namespace

std::string care_document_of_size(std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  const char* notes[] = {"Ăn hết một con chuột nhỏ", "Lột da hoàn toàn, không sót", "Cân sau bữa ăn", "Khám thú y định kỳ",
                         "Thay nước, vệ sinh chuồng", "Độ ẩm 70%, nhiệt độ ổn định"};
  const char* types[] = {"fed", "poop", "shed", "weight", "length", "vet", "task", "note"};
  std::string text = R"({"version":3,"pets":[)";
  // For 10485760 bytes this is 6291456, so each of the 12 photos gets 524288 characters.
  const std::size_t photo_budget = bytes * 6 / 10;
  const int pets = 12;
  for (int i = 0; i < pets; ++i) {
    if (i) text += ',';
    text += R"({"id":")" + uuid(random) + R"(","name":"Bé )" + std::to_string(i) + R"(","species":"snake","photo":"data:image/jpeg;base64,)" +
            base64_blob(random, photo_budget / pets) + R"(","updatedAt":"2024-06-30T10:00:00.000Z"})";
  }
  text += R"(],"events":[)";
  // The 400 bytes leave room for one more event and the closing text. Adding them on the left,
  // rather than subtracting from bytes, avoids an unsigned wrap for small targets, which simply
  // get no events.
  for (int i = 0; text.size() + 400 < bytes; ++i) {
    if (i) text += ',';
    char day[11];
    // Days stop at 28 so that the date exists in every month; event 30 gets 2024-07-03.
    std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
    text += R"({"id":")" + uuid(random) + R"(","petId":")" + uuid(random) + R"(","type":")" + types[i % 8] + R"(","date":")" + day +
            R"(","time":"08:30","value":)" + std::to_string(100 + i % 900) + R"(.5,"note":")" + notes[i % 6] +
            R"(","updatedAt":"2024-06-30T10:00:00.000Z")" + (i % 50 == 0 ? R"(,"deleted":true})" : "}");
  }
  text += R"(],"tasks":[{"id":"t1","title":"Phun sương","every":2}],"settings":{"reminderHour":8}})";
  return text;
}

}  // namespace mossfern::bench
