// Makes a handbook page at build time: the named sections of the README, in
// their order there, or a translated handbook whole, turned from Markdown into
// HTML by Qt's reader.
//   quarvex-handbook-page README.md OUT.html "Section title"...
//   quarvex-handbook-page handbook_de.md OUT.html
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTextDocument>

#include <cstdio>

namespace {

// The text of the README's `## ` sections whose titles are in `wanted`.
QString sections(const QString& readme, const QStringList& wanted) {
    QString kept;
    bool keep = false;
    for (const QString& line : readme.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## "))) keep = wanted.contains(line.mid(3).trimmed());
        if (keep) kept += line + QLatin1Char('\n');
    }
    return kept;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: quarvex-handbook-page README OUT SECTION... | HANDBOOK OUT\n");
        return 2;
    }
    QFile readme(arguments[1]);
    if (!readme.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    QTextDocument document;
    const QString text = QString::fromUtf8(readme.readAll());
    const QStringList wanted = arguments.mid(3);
    document.setMarkdown(wanted.isEmpty() ? text : QStringLiteral("# Quarvex Handbook\n\n") + sections(text, wanted));
    QFile out(arguments[2]);
    const QByteArray html = document.toHtml().toUtf8();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(html) != html.size() || !out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
