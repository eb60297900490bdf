-- wrk script: each connection posts scores in the game's wire form, every post once. The targets
-- file (from mibbetfall-post-targets) is shared out among wrk's threads by line.
-- wrk -s score_posts.lua URL -- TARGETS_FILE THREADS
local threads_made = 0

function setup(thread)
  thread:set("id", threads_made)
  threads_made = threads_made + 1
end

local targets = {}
local next_target = 1

function init(args)
  local threads = tonumber(args[2])
  local line_number = 0
  for line in io.lines(args[1]) do
    if line_number % threads == id then targets[#targets + 1] = line end
    line_number = line_number + 1
  end
end

function request()
  local target = targets[next_target]
  next_target = next_target % #targets + 1
  return wrk.format("GET", target)
end
