#!/bin/bash
# One part of a long varnik-render --count-k, as a task of a Slurm job array:
#   sbatch --array=1-N count.sbatch POLYNOMIAL A..B OUTDIR
# Task I counts part I of N (N from $SLURM_ARRAY_TASK_COUNT) into OUTDIR/part-I.txt;
# when all are done,  varnik-render --sum-counts OUTDIR/part-*.txt  prints the count.
# The part is written under a temporary name and renamed when whole, so a task that
# fails or is cancelled leaves no part behind for the sum. Threads: one per CPU the
# task has (sbatch --cpus-per-task). The renderer: $VARNIK_RENDER, else varnik-render
# on the PATH.
#SBATCH --job-name=varnik-count
set -euo pipefail
if (($# != 3)); then
    echo "usage: sbatch --array=1-N count.sbatch POLYNOMIAL A..B OUTDIR" >&2
    exit 2
fi
polynomial=$1
range=$2
outdir=$3
if [[ -z ${SLURM_ARRAY_TASK_ID:-} || -z ${SLURM_ARRAY_TASK_COUNT:-} ]]; then
    echo "count.sbatch runs as a job array: sbatch --array=1-N count.sbatch POLYNOMIAL A..B OUTDIR" >&2
    exit 2
fi
part=$SLURM_ARRAY_TASK_ID
parts=$SLURM_ARRAY_TASK_COUNT
mkdir -p "$outdir"
temporary="$outdir/.part-$part.txt.$$"
trap 'rm -f "$temporary"' EXIT
"${VARNIK_RENDER:-varnik-render}" --quiet --threads "${SLURM_CPUS_PER_TASK:-1}" --mark "$polynomial" \
    --count-k "$range" --part "$part/$parts" >"$temporary"
mv "$temporary" "$outdir/part-$part.txt"
