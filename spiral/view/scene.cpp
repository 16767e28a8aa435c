// A scene: what a view draws, and what it tells of its numbers.
#include "scene.h"

#include <algorithm>
#include <utility>

#include "archimedeanlayout.h"
#include "expectedprimes.h"
#include "factors.h"
#include "numbertext.h"
#include "pathpainter.h"
#include "planepaths.h"
#include "primality.h"
#include "spiralfigures.h"

namespace varnik {

namespace {

SquareView SquareViewOf(const View& view)
{
    return {view.Abstand, view.Start, view.CenterX, view.CenterY, view.Width, view.Height};
}

bool Touches(const Place& p, std::int64_t r, const View& view)
{
    return p.x + r >= 0 && p.x - r < view.Width && p.y + r >= 0 && p.y - r < view.Height;
}

} // namespace

Scene::Scene(const View& view, int threads)
    : view_(view), offset_(static_cast<std::int64_t>(view.Start) - 1), set_(MakeNumberSet(view.numbers))
{
    CheckView(view_);
    if (view_.marking) {
        lineLattice_ = LineLattice(*view_.marking, view_.layout.Id());
    }
    shared_.Abstand = view_.Abstand;
    shared_.Laenge = view_.Laenge.value_or(0);
    shared_.MaxNumber = MaxNumberOf(view_);
    if (!view_.Laenge) {
        kind_ = view_.layout == LayoutId::Square ? Kind::SquareWithoutEnd : Kind::LatticeWithoutEnd;
        return;
    }
    kind_ = Kind::Picture;
    const PathValues values = PathValuesOf(view_);
    // Within a bounded picture's reach, so within 32 bits.
    shared_.CenterX = static_cast<std::int32_t>(values.CenterX);
    shared_.CenterY = static_cast<std::int32_t>(values.CenterY);
    NumberAngles none; // the bound needs no angles
    const std::unique_ptr<PlanePath> path = MakePlanePath(view_.layout, values, none);
    const std::int64_t first = path->FirstNumber();
    lastVisible_ = view_.Width > 0 && view_.Height > 0
        ? path->LastNumberNear({0, 0, view_.Width - 1, view_.Height - 1})
        : first - 1;
    std::int64_t tableEnd = lastVisible_;
    if (view_.layout == LayoutId::Archimedean) {
        // Its walk reads every number as far as the farthest pixel's angle.
        tableEnd = Chains().LastNumber;
    }
    if (offset_ == 0 && view_.numbers.set == NumberSetId::Primes) {
        bits_.emplace(std::max<std::int64_t>(tableEnd, 2), threads);
        shared_.PrimeBits = &*bits_;
    } else if (offset_ == 0) {
        shared_.Classes = std::make_shared<const NumberClasses>(set_->ClassesUpTo(std::max<std::int64_t>(tableEnd, 0), threads));
    } else if (tableEnd >= first) {
        // Another start: the classes of its numbers, by their places' indices.
        shared_.Classes = std::make_shared<const NumberClasses>(first,
            set_->ClassesOfRun(static_cast<std::uint64_t>(offset_ + first), static_cast<std::size_t>(tableEnd - first + 1)));
    }
    if (view_.marking) {
        shared_.Marked = std::make_shared<const std::vector<std::int64_t>>(MarkedIndices(first, lastVisible_));
    }
}

Scene::~Scene() = default;

bool Scene::Marked() const { return view_.marking && (kind_ != Kind::Picture || !MarkedOf(shared_).empty()); }

std::int64_t Scene::TableEnd() const
{
    if (bits_) {
        return bits_->MaxNumber();
    }
    return kind_ == Kind::Picture && offset_ == 0 && shared_.Classes ? shared_.Classes->End() : 0;
}

const ArchimedeanChains& Scene::Chains() const
{
    std::call_once(chainsMade_, [this] {
        chains_ = WalkArchimedeanChains(
            view_.Abstand, shared_.MaxNumber, view_.Width, view_.Height, shared_.CenterX, shared_.CenterY);
    });
    return chains_;
}

std::vector<std::int64_t> Scene::MarkedIndices(std::int64_t first, std::int64_t last) const
{
    std::vector<std::int64_t> numbers;
    if (!view_.marking || first > last) {
        return numbers;
    }
    if (view_.marking->kind == Marking::Kind::Polynomial) {
        numbers = ValuesBetween(view_.marking->polynomial, offset_ + first, offset_ + last);
    } else if (lineLattice_) {
        numbers = LineNumbers(*lineLattice_, view_.marking->through, view_.marking->direction, offset_ + first,
            offset_ + last, view_.Start);
    }
    for (std::int64_t& n : numbers) {
        n -= offset_;
    }
    return numbers;
}

PictureState Scene::PartState(const PixelBox& box) const
{
    PictureState state = shared_;
    if (kind_ != Kind::LatticeWithoutEnd) {
        return state;
    }
    // The classes and marked indices of the runs of numbers near box.
    NumberAngles none; // a lattice's places need no angles
    const std::unique_ptr<PlanePath> path = MakePlanePath(view_.layout, PathValuesOf(view_), none);
    auto classes = std::make_shared<NumberClasses>();
    auto marked = std::make_shared<std::vector<std::int64_t>>();
    const std::int64_t margin = std::max<std::int64_t>(path->PathReach(), path->DiscRadius() + 1);
    path->ForEachNumberNear(box, margin, [&](std::int64_t first, std::int64_t last) {
        const auto count = static_cast<std::size_t>(last - first + 1);
        classes->Add(first, set_->ClassesOfRun(static_cast<std::uint64_t>(offset_ + first), count));
        if (view_.marking) {
            for (std::int64_t n = first; n <= last; ++n) {
                if (Holds(static_cast<std::uint64_t>(offset_ + n))) {
                    marked->push_back(n);
                }
            }
        }
    });
    state.Classes = std::move(classes);
    state.Marked = std::move(marked);
    return state;
}

void Scene::DrawPart(int left, int top, TBitmap& part) const
{
    if (!part.HasImage()) {
        return;
    }
    if (kind_ == Kind::SquareWithoutEnd) {
        const NumberSet* set = view_.numbers.set == NumberSetId::Primes ? nullptr : set_.get();
        DrawSquareViewPart(SquareViewOf(view_), view_.marking ? &*view_.marking : nullptr, left, top, part, set);
        return;
    }
    const PixelBox box{left, top, left + part.Width() - 1, top + part.Height() - 1};
    PictureState state = PartState(box);
    const bool whole = left == 0 && top == 0 && part.Width() == view_.Width && part.Height() == view_.Height;
    if (kind_ == Kind::Picture && view_.layout == LayoutId::Archimedean && !whole) {
        state.Chains = &Chains(); // a part walks only the turns that reach it
    }
    Band band{std::move(part), top, left};
    struct GiveBack { // the caller's bitmap back, also when drawing throws
        Band& band;
        TBitmap& part;
        ~GiveBack() { part = std::move(band.Buffer); }
    } giveBack{band, part};
    NumberAngles none; // the Archimedean spiral's own drawing keeps its angles
    DrawSpiral(state, band, view_.layout, *MakePlanePath(view_.layout, PathValuesOf(view_), none));
}

TBitmap Scene::Draw() const
{
    TBitmap picture;
    picture.SetWidth(view_.Width);
    picture.SetHeight(view_.Height);
    DrawPart(0, 0, picture);
    return picture;
}

void Scene::ForEachFigure(const FigureSinks& sinks) const
{
    if (kind_ == Kind::SquareWithoutEnd) {
        ForEachViewFigure(SquareViewOf(view_), view_.marking ? &*view_.marking : nullptr, sinks,
            view_.numbers.set == NumberSetId::Primes ? nullptr : set_.get());
        return;
    }
    PictureState state = PartState({0, 0, view_.Width - 1, view_.Height - 1});
    if (kind_ == Kind::Picture && view_.layout == LayoutId::Archimedean) {
        state.Chains = &Chains();
    }
    NumberAngles none; // the Archimedean figures walk their own angles
    varnik::ForEachFigure(
        state, view_.layout, *MakePlanePath(view_.layout, PathValuesOf(view_), none), view_.Width, view_.Height, sinks);
}

void Scene::WriteSvg(const std::function<void(std::string_view)>& write) const
{
    WriteSvgDocument(
        view_.Width, view_.Height, [this](const FigureSinks& sinks) { ForEachFigure(sinks); }, write, Legend());
}

PlanePath& Scene::Path() const
{
    if (!path_) {
        path_ = MakePlanePath(view_.layout, PathValuesOf(view_), angles_);
        if (auto* archimedean = dynamic_cast<ArchimedeanPath*>(path_.get())) {
            // Every angle a pixel of the picture can ask for, now: the pointer never waits for more.
            archimedean->PrepareAngles(FarthestFrom({0, 0, view_.Width - 1, view_.Height - 1},
                shared_.CenterX, shared_.CenterY));
        }
    }
    return *path_;
}

std::optional<NumberAtPixel> Scene::NumberAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= view_.Width || y >= view_.Height) {
        return std::nullopt;
    }
    std::optional<NumberAtPixel> found = Path().NumberAt(x, y);
    if (found) {
        found->Number += offset_;
    }
    return found;
}

std::optional<Place> Scene::PlaceOf(std::uint64_t number) const
{
    const auto index = static_cast<std::int64_t>(number) - offset_;
    if (number < view_.Start || index < Path().FirstNumber() || index > Path().LastNumber()) {
        return std::nullopt;
    }
    return Path().PlaceOf(index);
}

std::string Scene::Describe(const NumberAtPixel& found) const
{
    const auto number = static_cast<std::uint64_t>(found.Number);
    std::string text = DescribeNumber(number);
    if (const std::string line = set_->ReadoutLine(number); !line.empty()) {
        text += "\n" + line;
    }
    if (found.SharingPlace > 1) {
        text += "\nkleinste von " + std::to_string(found.SharingPlace) + " Zahlen an dieser Stelle";
    }
    return text;
}

bool Scene::Holds(std::uint64_t number) const
{
    return view_.marking && number <= static_cast<std::uint64_t>(INT64_MAX)
        && MarkingHolds(*view_.marking, lineLattice_, view_.Start, static_cast<std::int64_t>(number));
}

MarkingSummary Scene::Summarise() const
{
    MarkingSummary summary;
    if (!view_.marking) {
        return summary;
    }
    const Marking& marking = *view_.marking;
    if (marking.kind == Marking::Kind::Line && lineLattice_ && LineStep(*lineLattice_, marking.direction)) {
        summary.line = DescribeLatticeLine(*lineLattice_, marking.through, marking.direction, view_.Start);
    }
    std::vector<std::int64_t> numbers;
    if (kind_ == Kind::SquareWithoutEnd) {
        MarkedCount counted = CountViewMarked(SquareViewOf(view_), marking);
        summary.count = counted.count;
        summary.primes = counted.primes;
        numbers = std::move(counted.numbers);
    } else if (kind_ == Kind::LatticeWithoutEnd) {
        // The marked numbers whose discs touch the picture.
        NumberAngles none;
        const std::unique_ptr<PlanePath> path = MakePlanePath(view_.layout, PathValuesOf(view_), none);
        const std::int64_t r = path->DiscRadius();
        path->ForEachNumberNear({0, 0, view_.Width - 1, view_.Height - 1}, r, [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t n = first; n <= last; ++n) {
                if (Holds(static_cast<std::uint64_t>(offset_ + n)) && Touches(path->PlaceOf(n), r, view_)) {
                    numbers.push_back(offset_ + n);
                }
            }
        });
        std::sort(numbers.begin(), numbers.end());
    } else {
        // Every marked number the picture places.
        for (const std::int64_t n : MarkedIndices(Path().FirstNumber(), Path().LastNumber())) {
            numbers.push_back(offset_ + n);
        }
    }
    if (kind_ != Kind::SquareWithoutEnd) {
        summary.count = static_cast<std::int64_t>(numbers.size());
        summary.primes = std::count_if(
            numbers.begin(), numbers.end(), [](std::int64_t n) { return IsPrime64(static_cast<std::uint64_t>(n)); });
    }
    summary.expected
        = DescribeExpectedPrimes(marking, numbers, view_.Start, lineLattice_.value_or(Lattice::Square));
    return summary;
}

std::vector<std::string> Scene::DescribeMarked(std::uint64_t number, const MarkingSummary* summary) const
{
    if (!view_.marking) {
        return {};
    }
    return DescribeMarkedNumber(*view_.marking, static_cast<std::int64_t>(number), summary, view_.Start,
        lineLattice_.value_or(Lattice::Square));
}

std::vector<std::pair<TColor, std::string>> Scene::Legend() const { return set_->Legend(); }

} // namespace varnik
