// Scene effect descriptions: range checks and a still made by scattering the particles as the
// player would at one moment (a fixed seed, so the preview is the same on every build).
#include "look/Effect.h"

#include "look/Svg.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace lw::look {

namespace {

// A pair [low, high] with 0 <= low <= high (or any sign when `signedRange`).
std::pair<double, double> Range(const nlohmann::json& value, const char* name, bool signedRange) {
    // Requires low <= high, which a NaN also fails, and unless signedRange a non-negative low,
    // e.g. [2, 6] passes and [6, 2] throws.
    const double low = value.at(0).get<double>(), high = value.at(1).get<double>();
    if (value.size() != 2 || !(low <= high) || (!signedRange && low < 0))
        throw std::runtime_error(std::string("range \"") + name + "\" is not [low, high]");
    return {low, high};
}

// A linear congruential generator: uint32 arithmetic wraps modulo 2^32, so the same seed always
// yields the same sequence.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed) : state_(seed) {}
    double Next() {  // in [0, 1)
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 stay below 1, even for a state of 0xFFFFFFFF.
        return (state_ >> 8) / 16777216.0;
    }
    double Between(std::pair<double, double> range) {
        // Maps Next() linearly onto the range: [2, 6] at 0.5 gives 4.
        return range.first + (range.second - range.first) * Next();
    }

private:
    std::uint32_t state_;
};

} // namespace

// The source's keys are copied over the header, so a source's own "format", "version" or "name"
// replaces them; every std::exception, including those from CheckEffect, is rethrown prefixed with
// the source's path.
nlohmann::json DescribeEffect(const std::filesystem::path& source) {
    try {
        nlohmann::json in = nlohmann::json::parse(ReadTextFile(source));
        nlohmann::json out = {{"format", "leafwright-effect"}, {"version", 1},
                              {"name", source.stem().string()}};
        for (auto& [key, value] : in.items())
            out[key] = value;
        CheckEffect(out);
        return out;
    } catch (const std::exception& error) {
        throw std::runtime_error("\"" + source.string() + "\": " + error.what());
    }
}

void CheckEffect(const nlohmann::json& effect) {
    if (effect.at("format") != "leafwright-effect" || effect.at("version") != 1)
        throw std::runtime_error("not a version 1 scene effect");
    // The count must be an integer from 1 to 400.
    const int count = effect.at("count");
    if (count < 1 || count > 400)
        throw std::runtime_error("particle count " + std::to_string(count) + " is not 1 to 400");
    const std::string direction = effect.at("direction");
    if (direction != "down" && direction != "up" && direction != "float")
        throw std::runtime_error("direction \"" + direction + "\" is not down, up or float");
    // Every range must be non-negative except spin, which may turn either way.
    Range(effect.at("size"), "size", false);
    Range(effect.at("speed"), "speed", false);
    Range(effect.at("drift"), "drift", false);
    Range(effect.at("driftPeriod"), "driftPeriod", false);
    Range(effect.at("spin"), "spin", true);
    Range(effect.at("opacity"), "opacity", false);
    // Wind and each shape's path are only checked for type.
    effect.at("wind").get<double>();
    if (effect.at("shapes").empty())
        throw std::runtime_error("an effect needs at least one shape");
    for (const auto& shape : effect.at("shapes")) {
        shape.at("path").get<std::string>();
        if (shape.at("colors").empty())
            throw std::runtime_error("a shape needs at least one colour");
        for (const auto& colour : shape.at("colors"))
            ParseColour(colour.get<std::string>());
        if (!(shape.at("weight").get<double>() > 0))
            throw std::runtime_error("a shape's weight must be positive");
        // A shape without "paint" counts as a fill.
        const std::string paint = shape.value("paint", "fill");
        if (paint != "fill" && paint != "stroke")
            throw std::runtime_error("paint \"" + paint + "\" is not fill or stroke");
    }
    // The backdrop colours are parsed; an empty list passes here.
    for (const auto& colour : effect.at("preview").at("background"))
        ParseColour(colour.get<std::string>());
}

// The viewBox is always 360 units wide with its height following the aspect, so 640 by 360 pixels
// give 360 by 202.5 units.
std::string EffectPreview(const nlohmann::json& effect, int width, int height) {
    const auto& backdrop = effect.at("preview").at("background");
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 360 " << 360.0 * height / width
        << "\"><defs><linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">";
    // Stops are spread evenly, so three colours sit at 0, 0.5 and 1; a single colour sits at 0.
    for (std::size_t i = 0; i < backdrop.size(); ++i)
        svg << "<stop offset=\"" << (backdrop.size() == 1 ? 0.0 : double(i) / (backdrop.size() - 1))
            << "\" stop-color=\"" << backdrop[i].get<std::string>() << "\"/>";
    svg << "</linearGradient></defs><rect width=\"100%\" height=\"100%\" fill=\"url(#sky)\"/>";
    double totalWeight = 0;
    for (const auto& shape : effect.at("shapes"))
        totalWeight += shape.at("weight").get<double>();
    // A fixed seed, so the still is the same on every run.
    TRandom random(20261213);
    // The still shows a third of the stage's width (particles at 1.6 times their size, so they
    // read in a small picture) with half the effect's particles.
    const double boxWidth = 360, boxHeight = boxWidth * height / width;
    // Half the count but at least 8: 10 gives 8, 100 gives 50.
    const int count = std::max(8, effect.at("count").get<int>() / 2);
    const auto size = Range(effect.at("size"), "size", false);
    const auto opacity = Range(effect.at("opacity"), "opacity", false);
    for (int i = 0; i < count; ++i) {
        // Weighted pick: each weight is subtracted until pick goes negative; with weights 1 and 3
        // a pick of 2.5 leaves 1.5, then -1.5, choosing the second shape; if rounding never makes
        // it negative, the last shape stays chosen.
        double pick = random.Next() * totalWeight;
        const nlohmann::json* shape = &effect.at("shapes").front();
        for (const auto& candidate : effect.at("shapes")) {
            shape = &candidate;
            if ((pick -= candidate.at("weight").get<double>()) < 0)
                break;
        }
        const auto& colours = shape->at("colors");
        // Next() is below 1, so the truncated index is always within the colour list.
        const TColour colour =
            ParseColour(colours.at(static_cast<std::size_t>(random.Next() * colours.size()))
                            .get<std::string>());
        // The random draws happen in a fixed order; reordering them changes the still.
        const double s = random.Between(size) * 1.6, x = random.Next() * boxWidth,
                     y = random.Next() * boxHeight, angle = random.Next() * 360;
        // The drawn opacity is the picked opacity times the colour's own alpha.
        const double alpha = random.Between(opacity) * colour.Alpha;
        // translate(-12 -12) centres the 24-unit path on its origin, so it rotates about its
        // middle before landing at (x, y).
        svg << "<g transform=\"translate(" << x << ' ' << y << ") rotate(" << angle << ") scale("
            << s / 24 << ") translate(-12 -12)\" opacity=\"" << alpha << "\"><path d=\""
            << XmlText(shape->at("path").get<std::string>()) << "\" ";
        // Without "strokeWidth" the stroke is 1.5 units of the path's 24-unit box.
        if (shape->value("paint", "fill") == "stroke")
            svg << "fill=\"none\" stroke=\"" << CssColour(colour.Rgb) << "\" stroke-width=\""
                << shape->value("strokeWidth", 1.5) << "\" stroke-linecap=\"round\"";
        else
            svg << "fill=\"" << CssColour(colour.Rgb) << "\"";
        svg << "/></g>";
    }
    svg << "</svg>";
    return svg.str();
}

} // namespace lw::look
