#!/bin/bash
# Trains the two line classifiers from the corpus's tagged texts and checks them on the held-out
# tagged texts. Run from the repository root (the regenerate-line-classifiers target does).
#   TOOL          the built lineClassifierTool
#   TRAIN_TAGGED  tagged training texts (*.txt)      default build/corpus/train-tagged
#   TEST_TAGGED   held-out tagged texts, never trained on   default build/corpus/test-tagged
#   TRAIN_PDF, TEST_PDF  the papers of the tagged texts (NAME.pdf beside NAME.txt): features are
#                 read from them as the import reads them, labels from the tagged texts
#                 default build/corpus/train, build/corpus/test
#   OUT           where the models go                 default data/generated-svm-models
#   JOBS          parallel svm-train runs of the grid search   default 2
set -euo pipefail

TOOL=${TOOL:-build/tools/metadata-data/line-classifiers/lineClassifierTool}
CORPUS=${CORPUS:-build/corpus}
TRAIN_TAGGED=${TRAIN_TAGGED:-$CORPUS/train-tagged}
TEST_TAGGED=${TEST_TAGGED:-$CORPUS/test-tagged}
TRAIN_PDF=${TRAIN_PDF:-$CORPUS/train}
TEST_PDF=${TEST_PDF:-$CORPUS/test}
OUT=${OUT:-data/generated-svm-models}
JOBS=${JOBS:-2}
GRID_SAMPLE=${GRID_SAMPLE:-6000}
C_VALUES=${C_VALUES:-"4 16 64"}
GAMMA_VALUES=${GAMMA_VALUES:-"0.02 0.05 0.1"}

command -v svm-train >/dev/null || {
    echo "svm-train is missing: apt-get install libsvm-tools" >&2
    exit 1
}
[ -x "$TOOL" ] || { echo "build lineClassifierTool first ($TOOL)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mapfile -t TRAIN_FILES < <(find "$TRAIN_TAGGED" -maxdepth 1 -name '*.txt' | sort)
[ ${#TRAIN_FILES[@]} -gt 0 ] || { echo "no tagged texts in $TRAIN_TAGGED" >&2; exit 1; }
echo "training on ${#TRAIN_FILES[@]} tagged texts from $TRAIN_TAGGED"

# Picks C and gamma of an RBF kernel by 3-fold cross-validation on a sample of the scaled data
# and prints "C gamma". Accuracies within a tenth of a percent count as equal; of those, the one
# with the fewest support vectors wins: every extract call loads the model and compares each
# line with all of them.
grid() {
    local scaled=$1 sample="$WORK/grid.sample"
    shuf -n "$GRID_SAMPLE" --random-source=<(yes) "$scaled" > "$sample"
    for c in $C_VALUES; do
        for g in $GAMMA_VALUES; do echo "$c $g"; done
    done | xargs -P "$JOBS" -L 1 bash -c \
        'svm-train -v 3 -t 2 -c "$0" -g "$1" "'"$sample"'" | awk -v c="$0" -v g="$1" \
            "/^Total nSV/ { sv = \$4 } /Accuracy/ { sub(/%/, \"\", \$5); a = \$5 }
             END { printf \"%s %s %.1f %s\\n\", c, g, a, sv }"' \
        | sort -k3,3gr -k4,4g > "$WORK/grid.log"
    sed 's/^/  C gamma accuracy support-vectors: /' "$WORK/grid.log" >&2
    head -n 1 "$WORK/grid.log" | cut -d' ' -f1,2
}

train() {
    local name=$1 data=$2
    "$TOOL" scale --digits 4 --range "$WORK/$name.range" --out "$WORK/$name.scaled" "$data"
    read -r c g < <(grid "$WORK/$name.scaled")
    echo "$name: C=$c gamma=$g" >&2
    svm-train -q -t 2 -c "$c" -g "$g" "$WORK/$name.scaled" "$WORK/$name.model"
    echo "$name: $(sed -n 's/^total_sv //p' "$WORK/$name.model") support vectors" >&2
}

# First pass: the independent model, 40 features a line.
"$TOOL" data --pdf-dir "$TRAIN_PDF" --out "$WORK/independent.data" "${TRAIN_FILES[@]}"
train line-classifier "$WORK/independent.data"

# Second pass: the context model, 48 features, its context taken from the first model's labels.
"$TOOL" data --pdf-dir "$TRAIN_PDF" --out "$WORK/context.data" --independent-model "$WORK/line-classifier.model" \
    --independent-range "$WORK/line-classifier.range" "${TRAIN_FILES[@]}"
train context-classifier "$WORK/context.data"

mkdir -p "$OUT"
for name in line-classifier context-classifier; do
    cp "$WORK/$name.model" "$WORK/$name.range" "$OUT/"
done
ls -l "$OUT"

mapfile -t TEST_FILES < <(find "$TEST_TAGGED" -maxdepth 1 -name '*.txt' 2>/dev/null | sort)
if [ ${#TEST_FILES[@]} -gt 0 ]; then
    "$TOOL" evaluate --models "$OUT" --pdf-dir "$TEST_PDF" "${TEST_FILES[@]}"
else
    echo "no held-out tagged texts in $TEST_TAGGED: nothing checked" >&2
fi
