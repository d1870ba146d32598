/*
 * Turns a finished check report into text or JSON without changing it. Both forms read the same
 * lists and take the problems in sorted order, and both use PlayTimes to turn an effect's window
 * into demo time. The text leaves out sections that have nothing to say and ends with the summary
 * line. The JSON keeps the same members whatever the report holds, apart from the play times of
 * effects that do not play.
 */
#include "tools/orvcheck/ReportWriter.h"

#include "tools/orvcheck/CheckReport.h"
#include "tools/orvcheck/JsonWriter.h"
#include "tools/orvcheck/Text.h"

#include <algorithm>
#include <cstdio>

namespace OrvaneCheck {

namespace {

const char* SeverityName(ProblemSeverity severity)
{
    return severity == ProblemSeverity::Error ? "error" : "warning";
}

// "plinde.dll line 14" or "plinde.dll" for a problem without a line.
std::string Place(const CCheckReport& report, const SProblem& problem)
{
    // A problem tied to a file of its own is placed by that name alone; the script name and line
    // are for the others.
    if (!problem.file.empty())
        return problem.file;
    std::string place = report.scriptName;
    if (problem.row > 0)
        place += " line " + std::to_string(problem.row);
    // A column without a line would mean nothing, so both must be set.
    if (problem.row > 0 && problem.column > 0)
        place += ", column " + std::to_string(problem.column);
    return place;
}

std::string Lines(const std::vector<int>& rows)
{
    if (rows.empty())
        return std::string();
    std::string text = rows.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += (i ? ", " : "") + std::to_string(rows[i]);
    return text;
}

// When the effect plays, in demo seconds: its window within its layer's.
bool PlayTimes(const SLayerEntry& layer, const SEffectEntry& effect, float* start, float* end)
{
    *start = std::max(layer.start, layer.start + effect.start);
    *end = std::min(layer.end, layer.start + effect.end);
    // With a layer from 10 to 20 and an effect from 2 to 15, the effect plays from 12 to 20. With
    // an effect from 12 to 15 the start is 22 and the end 20, so it does not play. Both outputs
    // are written even when the result is false.
    return effect.known && *end > *start;
}

std::string Span(float start, float end)
{
    return Number(start) + " - " + Seconds(end);
}

std::string Summary(const CCheckReport& report)
{
    // Tested first, because a fatal report must not be summed up by its counts alone.
    if (report.IsFatal())
        return "the demo could not be read: " +
               Count(report.ErrorCount(), "error", "errors") + ", " +
               Count(report.WarningCount(), "warning", "warnings");
    if (report.problems.empty())
        return "no problems";
    return Count(report.ErrorCount(), "error", "errors") + ", " +
           Count(report.WarningCount(), "warning", "warnings");
}

void WriteFiles(const CCheckReport& report, std::string& out)
{
    long long bytes = 0;
    int fromArchive = 0;
    for (const SUsedFile& file : report.files) {
        // A file that did not open has a negative size and must not lower the total.
        bytes += std::max(0LL, file.size);
        // The flag adds 1 for each file that came from the archive.
        fromArchive += file.fromArchive;
    }
    out += "Files (" + std::to_string(report.files.size()) + ", " +
           Count(bytes, "byte", "bytes");
    if (!report.archiveName.empty())
        out += "; " + std::to_string(fromArchive) + " from the archive " +
               Quote(report.archiveName);
    out += "):\n";
    for (const SUsedFile& file : report.files) {
        // Wide enough for any 64-bit number: 19 digits, a sign and the terminator.
        char size[24];
        if (file.size >= 0)
            std::snprintf(size, sizeof(size), "%12lld", file.size);
        else
            std::snprintf(size, sizeof(size), "%12s", "-");
        char kind[16];
        // Pads the kind to 10 characters so that the names line up. A longer kind pushes its name
        // to the right, and snprintf cuts it at 15 characters to fit the buffer.
        std::snprintf(kind, sizeof(kind), "%-10s", file.kind.c_str());
        out += std::string("  ") + size + "  " + kind + file.name;
        if (!file.detail.empty())
            out += "  " + file.detail;
        if (file.fromArchive)
            out += "  (archive)";
        if (!file.rows.empty())
            out += "  (" + Lines(file.rows) + ")";
        // A missing file cannot load either, so only the first cause is told.
        if (file.size < 0)
            out += "  does not open";
        else if (!file.loads)
            out += "  does not load";
        out += "\n";
    }
    // Collected in one string first, so that the line appears only when some member is unused.
    std::string unused;
    for (const SArchiveMember& member : report.members) {
        if (!member.used)
            unused += (unused.empty() ? "" : ", ") + member.name;
    }
    if (!unused.empty())
        out += "  archive members the script does not use: " + unused + "\n";
}

void WriteTimeline(const CCheckReport& report, std::string& out)
{
    // Counted ahead of the loop below because the heading already gives the total.
    std::size_t effects = 0;
    for (const SLayerEntry& layer : report.layers)
        effects += layer.effects.size();
    out += "Timeline (" + Count(static_cast<long long>(report.layers.size()), "layer", "layers") +
           ", " + Count(static_cast<long long>(effects), "effect", "effects") +
           "; the last layer ends at " + Seconds(report.timelineEnd) +
           (report.maxTime > 0.0f ? ", maxtime " + Seconds(report.maxTime)
                                  : std::string(", no maxtime")) +
           "):\n";
    char row[16];
    for (const SLayerEntry& layer : report.layers) {
        std::snprintf(row, sizeof(row), "%5d", layer.row);
        out += std::string("  line ") + row + "  layer " + Span(layer.start, layer.end) + "\n";
        for (const SEffectEntry& effect : layer.effects) {
            float start = 0.0f;
            float end = 0.0f;
            std::snprintf(row, sizeof(row), "%5d", effect.row);
            // An effect found in no plug-in gets "-", one whose window misses its layer gets
            // "never". PlayTimes is the condition, so it has filled start and end before Span
            // reads them.
            std::string when = !effect.known                          ? "-"
                               : PlayTimes(layer, effect, &start, &end) ? Span(start, end)
                                                                       : "never";
            // Pads short times to 16 characters to align the names; the max keeps longer ones from
            // being cut.
            when.resize(std::max<std::size_t>(when.size(), 16), ' ');
            out += std::string("  line ") + row + "    " + when + " " + effect.name +
                   (effect.known ? "" : " (in no plug-in)") + "\n";
        }
    }
}

void WriteFileJson(const SUsedFile& file, CJsonWriter& json)
{
    json.BeginObject();
    json.String("name", file.name);
    json.String("kind", file.kind);
    // The size is written as it is, so a reader of the JSON must expect a negative value for a
    // file that does not open.
    json.Integer("size", file.size);
    json.Boolean("fromArchive", file.fromArchive);
    json.Boolean("loads", file.loads);
    json.String("detail", file.detail);
    json.BeginArray("lines");
    for (const int row : file.rows)
        json.Integer(row);
    json.EndArray();
    json.EndObject();
}

void WriteLayerJson(const SLayerEntry& layer, CJsonWriter& json)
{
    json.BeginObject();
    json.Integer("line", layer.row);
    json.Real("start", layer.start);
    json.Real("end", layer.end);
    json.BeginArray("effects");
    for (const SEffectEntry& effect : layer.effects) {
        float start = 0.0f;
        float end = 0.0f;
        // "start" and "end" below are the effect's own times within the layer, while "playsFrom"
        // and "playsUntil" are demo time. For a layer at 10 and an effect at 2 they are 2 and 12.
        // The latter pair is written only when the effect plays, as its values describe no real
        // span otherwise.
        const bool plays = PlayTimes(layer, effect, &start, &end);
        json.BeginObject();
        json.Integer("line", effect.row);
        json.String("name", effect.name);
        json.Boolean("known", effect.known);
        json.Real("start", effect.start);
        json.Real("end", effect.end);
        json.Boolean("plays", plays);
        if (plays) {
            json.Real("playsFrom", start);
            json.Real("playsUntil", end);
        }
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

} // namespace

std::string CReportWriter::Text(const CCheckReport& report)
{
    std::string out = "orvcheck: the demo in " + report.demoDirectory + "\n";
    if (!report.files.empty())
        WriteFiles(report, out);
    // A fatal report means the demo was not read, so a timeline would mislead; files and problems
    // noted up to then are still shown.
    if (!report.IsFatal())
        WriteTimeline(report, out);
    if (!report.problems.empty()) {
        out += "Problems:\n";
        for (const SProblem& problem : report.SortedProblems())
            out += "  " + Place(report, problem) + ": " + SeverityName(problem.severity) + ": " +
                   problem.text + "\n";
    }
    out += "orvcheck: " + Summary(report) + "\n";
    return out;
}

std::string CReportWriter::Json(const CCheckReport& report)
{
    CJsonWriter json;
    // Each Begin call needs its End call in the right place: the writer does not check, and a
    // missing one would shift everything after it.
    json.BeginObject();
    json.String("demo", report.demoDirectory);
    json.String("script", report.scriptName);
    json.Integer("exitCode", report.ExitCode());
    // A fatal report still gets all the sections below; programs should test this member before
    // relying on them.
    json.Boolean("readable", !report.IsFatal());
    json.Integer("errors", report.ErrorCount());
    json.Integer("warnings", report.WarningCount());
    json.BeginArray("problems");
    for (const SProblem& problem : report.SortedProblems()) {
        json.BeginObject();
        json.String("severity", SeverityName(problem.severity));
        // As in the text form, a problem without a file of its own belongs to the script. Its line
        // is 0 when none is known.
        json.String("file", problem.file.empty() ? report.scriptName : problem.file);
        json.Integer("line", problem.row);
        json.Integer("column", problem.column);
        json.String("message", problem.text);
        json.EndObject();
    }
    json.EndArray();

    json.BeginArray("files");
    for (const SUsedFile& file : report.files)
        WriteFileJson(file, json);
    json.EndArray();
    // Written even for a demo without an archive, so that programs need not test for the member.
    json.BeginObject("archive");
    json.String("name", report.archiveName);
    json.BeginArray("members");
    for (const SArchiveMember& member : report.members) {
        json.BeginObject();
        json.String("name", member.name);
        json.Integer("size", member.size);
        json.Boolean("used", member.used);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.BeginObject("plugins");
    json.BeginArray("effects");
    // The names are in the order the plug-in check stored them, and a name registered twice
    // appears twice.
    for (const std::string& name : report.effectKinds)
        json.String(name);
    json.EndArray();
    json.BeginArray("resourceMethods");
    for (const std::string& name : report.resourceMethods)
        json.String(name);
    json.EndArray();
    json.EndObject();

    json.BeginArray("resources");
    for (const SResourceEntry& resource : report.resources) {
        json.BeginObject();
        json.Integer("line", resource.row);
        json.Integer("id", resource.id);
        json.String("method", resource.method);
        json.EndObject();
    }
    json.EndArray();
    json.BeginObject("timeline");
    json.Real("end", report.timelineEnd);
    json.Real("maxTime", report.maxTime);
    json.BeginArray("layers");
    for (const SLayerEntry& layer : report.layers)
        WriteLayerJson(layer, json);
    json.EndArray();
    json.EndObject();
    json.EndObject();
    return json.Text();
}

} // namespace OrvaneCheck
