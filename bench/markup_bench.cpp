// The formatter against QTextDocument in the same run: for 10 KB, 100 KB and 1 MB of formatted
// text (paragraphs with bold and italic words, links, headings and lists), the time to load the
// markup, lay it out 800 pixels wide and draw the first 800 × 600 pixels of it into an image.
// Each figure is the best of five runs after one warm-up; the ratio is the formatter's time over
// QTextDocument's (below 1: faster). The formatter object is made once, as a client makes it
// once for its window; each run loads a document into it.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "bench/bench_support.h"
#include "htmlkit/interfaces/MarkupStyler.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/draw/painter_dc.h"

namespace {

std::string Markup(size_t bytes) {
  static const char* const kWords[] = {"category", "clip",   "web",       "page", "folder",
                                       "the",      "a",      "formatted", "text", "database",
                                       "object",   "server", "link",      "tree", "search"};
  std::mt19937 random(7);
  std::string html = "<h1>Collected clips</h1>";
  int paragraph = 0;
  while (html.size() < bytes) {
    if (++paragraph % 10 == 0) {
      html += "<ul><li>first item</li><li>second <b>item</b></li></ul>";
      continue;
    }
    html += "<p>";
    for (int w = 0; w < 60; ++w) {
      const char* word = kWords[random() % 15];
      switch (random() % 20) {
        case 0:
          html += std::string("<b>") + word + "</b> ";
          break;
        case 1:
          html += std::string("<i>") + word + "</i> ";
          break;
        case 2:
          html += std::string("<a href=\"topic\">") + word + "</a> ";
          break;
        default:
          html += std::string(word) + " ";
      }
    }
    html += "</p>";
  }
  return html;
}

double BestOfFive(const std::function<void()>& run) {
  run();
  double best = 1e30;
  for (int i = 0; i < 5; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

// A client's formatter lives as long as its window: one load replaces the last document.
void Formatter(IMarkupStyler* formatter, const std::string& html) {
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  ULONG written = 0;
  stream->Write(html.data(), static_cast<ULONG>(html.size()), &written);
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  formatter->LoadFromStream(stream);
  stream->Release();
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  HDC dc = CreatePainterDC(&painter);
  int width = 800;
  formatter->Width(TRUE, &width);
  formatter->SetBackColor(RGB(255, 255, 255));
  formatter->Format(dc);
  formatter->Draw(dc);
  DeleteDC(dc);
}

void TextDocument(const std::string& html) {
  QTextDocument document;
  document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  document.setTextWidth(800);
  document.documentLayout()->documentSize();  // lays out the whole document
  QImage image(800, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  document.drawContents(&painter, QRectF(0, 0, 800, 600));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  bench::PrivateHome home;
  if (!home.ok() || CoInitialize(nullptr) != S_OK) return 1;
  if (!bench::RegisterLibrary(MARKUPSTYLER_LIBRARY_PATH)) return 1;
  std::printf("%-8s %14s %18s %7s\n", "size", "formatter ms", "QTextDocument ms", "ratio");
  for (size_t size : {size_t{10} << 10, size_t{100} << 10, size_t{1} << 20}) {
    const std::string html = Markup(size);
    IMarkupStyler* formatter = nullptr;
    CoCreateInstance(CLSID_MarkupStyler, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IMarkupStyler),
                     reinterpret_cast<void**>(&formatter));
    if (!formatter) return 1;
    double ours = BestOfFive([&] { Formatter(formatter, html); });
    formatter->Release();
    double theirs = BestOfFive([&] { TextDocument(html); });
    std::printf("%-8s %14.2f %18.2f %7.2f\n",
                size < (1u << 20) ? (std::to_string(size >> 10) + " KB").c_str() : "1 MB", ours,
                theirs, ours / theirs);
  }
  CoUninitialize();
  return 0;
}
