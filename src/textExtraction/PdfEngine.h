#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class PdfTextEngine;
class PdfTextExtractor;

// The PDF engine's process-wide set-up and the entries of the text extraction's engine side,
// which only the PDF module links. Every class that opens a PDF calls initialize() first; the
// engine's own headers stay inside the .cpp files.
namespace PdfEngine {

// Sets up the engine's global parameters once for the life of the process; thread-safe.
void initialize();

// The engine's half of extractor.
std::unique_ptr<PdfTextEngine> createTextEngine(const PdfTextExtractor *extractor);
// The XMP packet of the file's catalogue as it stands in the file; empty when there is none, or
// the file is locked or broken.
QByteArray readMetadataStream(const QString &filePath);

} // namespace PdfEngine
