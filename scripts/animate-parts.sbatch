#!/usr/bin/env bash
#SBATCH --job-name=quadralis-animate
#SBATCH --cpus-per-task=8
#SBATCH --time=01:00:00
#SBATCH --output=animate-%A_%a.log
# One long animation split over the tasks of a Slurm job array, into one
# frame folder that every task can reach: task I of PARTS writes its share
# of the FRAMES with 'quadralis-cli animate --frame-range', the frames named
# as in one whole run.
#
#   sbatch --array=0-9 scripts/animate-parts.sbatch 10 SCENE FOLDER/ FRAMES [animate options]
#
# A task that failed can run again alone (sbatch --array=3,7 ... with the
# same PARTS): it writes its own frames and leaves the others as they are.
# Outside Slurm, SLURM_ARRAY_TASK_ID names the part (0 when unset).
# The exit status is quadralis-cli's: 0 done, 1 a file could not be read or
# written, 2 usage, 128+N stopped by signal N (Slurm's SIGTERM at the time
# limit gives 143).
set -u
if (($# < 4)); then
    echo "usage: $0 PARTS SCENE FOLDER/ FRAMES [animate options]" >&2
    exit 2
fi
parts=$1 scene=$2 folder=$3 frames=$4
shift 4
task=${SLURM_ARRAY_TASK_ID:-0}
if ! ((parts >= 1 && task >= 0 && task < parts)); then
    echo "$0: task $task is not one of 0..$((parts - 1))" >&2
    exit 2
fi
# Parts as even as whole frames allow; with more parts than frames some are empty.
first=$((frames * task / parts))
last=$((frames * (task + 1) / parts - 1))
if ((first > last)); then
    exit 0
fi
quadralis-cli animate "$scene" -o "$folder" --frames "$frames" --frame-range "$first:$last" \
    --threads "${SLURM_CPUS_PER_TASK:-$(nproc)}" "$@"
status=$?
case $status in
0) ;;
1) echo "task $task: could not read the scene or write frames $first..$last" >&2 ;;
2) echo "task $task: the command is wrong" >&2 ;;
*)
    if ((status > 128)); then
        echo "task $task: stopped by signal $((status - 128)); frames $first..$last are as they were" >&2
    else
        echo "task $task: quadralis-cli did not run (status $status)" >&2
    fi
    ;;
esac
exit $status
